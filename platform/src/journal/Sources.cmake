# The journal: recording and replaying steps, validation points and their validators.
target_sources(tolvplatform PRIVATE
  include/rask/IJournalValidator.h
  include/rask/JournalUtils.h
  hostapi/include/rask/host/JournalReport.h
  hostapi/include/rask/host/JournalRecorder.h
  src/journal/ValidatorRegistry.h
  src/journal/ValidatorRegistry.cpp
  src/journal/JournalService.h
  src/journal/JournalService.cpp
  src/journal/JournalRecorder.cpp
)
