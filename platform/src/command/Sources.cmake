# Commands and actions: the command manager, the action stacks of the views, the action bases, the
# exception barrier and the application object that runs every Qt event behind it.
target_sources(tolvplatform PRIVATE
  src/command/ExceptionBarrier.h
  src/command/ExceptionBarrier.cpp
  src/command/ActionStack.h
  src/command/ActionStack.cpp
  src/command/CommandManager.h
  src/command/CommandManager.cpp
  src/command/ActionBase.cpp
  src/command/TolvBases.cpp
  src/command/ActionDrawTolvInstanceBase.cpp
  src/command/PickChild.h
  src/command/PickPointAction.cpp
  src/command/PickNodeReferenceAction.cpp
  hostapi/include/rask/host/HostApplication.h
  hostapi/include/rask/host/LeakCheck.h
  src/command/HostApplication.cpp
)
