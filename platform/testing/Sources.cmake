include(testing/FoundationSources.cmake)
target_sources(tolvplatform PRIVATE
  testing/include/rask/testing/ScriptedResponder.h
  testing/include/rask/testing/SceneBuilder.h
  testing/include/rask/testing/EventDriver.h
  testing/src/ScriptedResponder.cpp
  testing/src/HostTestApi.cpp
  testing/src/StoredNumbers.cpp
  testing/src/SceneBuilder.cpp
  testing/src/EventDriver.cpp
  testing/include/rask/testing/CategoryNames.h
  testing/src/CategoryNames.cpp
  testing/include/rask/testing/HostApplication.h
  testing/src/HostApplication.cpp
  testing/include/rask/testing/ModalDialogDriver.h
  testing/src/ModalDialogDriver.cpp
)
