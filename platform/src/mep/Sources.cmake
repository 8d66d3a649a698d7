target_sources(tolvplatform PRIVATE
  src/family/Family.h
  src/family/Family.cpp
  src/family/ComponentFile.h
  src/family/FamilyLoader.cpp
  src/family/BaseCommonUtils.cpp
  src/mep/MepElement.h
  src/mep/MepElement.cpp
  src/mep/Pipe.h
  src/mep/Pipe.cpp
  src/mep/MepInstance.h
  src/mep/MepInstance.cpp
  src/mep/MepConnection.cpp
  src/mep/Presets.h
  src/mep/Presets.cpp
  src/mep/ActionDrawTolvInstanceBase.cpp
)
