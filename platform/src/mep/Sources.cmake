# MEP elements: pipes, fittings and devices, their connectors and presets, pipe segments with their sizes,
# the pipe settings, pipe types with their routing preferences, the queries over them, and their codecs.
target_sources(tolvplatform PRIVATE
  src/mep/MepElement.h
  src/mep/MepElement.cpp
  src/mep/Pipe.h
  src/mep/Pipe.cpp
  src/mep/MepInstance.h
  src/mep/MepInstance.cpp
  src/mep/OnePointInstance.cpp
  src/mep/MepConnection.cpp
  src/mep/DronMoveUtils.cpp
  src/mep/Presets.h
  src/mep/Presets.cpp
  src/mep/PipeSegment.h
  src/mep/PipeSegment.cpp
  src/mep/PipeSettings.h
  src/mep/PipeSettings.cpp
  src/mep/PipeType.h
  src/mep/PipeType.cpp
  src/mep/PipeTypeCodecs.cpp
  src/mep/TolvFittingUtils.cpp
  src/mep/MepQueries.cpp
  src/mep/MepCodecs.cpp
)
