target_sources(tolvplatform PRIVATE
  include/rask/IJournalValidator.h
  include/rask/JournalUtils.h
  src/journal/ValidatorRegistry.h
  src/journal/ValidatorRegistry.cpp
  src/journal/JournalService.h
  src/journal/JournalService.cpp
  testing/include/rask/testing/JournalRecorder.h
  src/journal/JournalRecorder.cpp
  testing/include/rask/testing/JournalControl.h
  src/journal/JournalControl.cpp
  testing/include/rask/testing/DocumentCopy.h
  testing/src/DocumentCopy.cpp
)
