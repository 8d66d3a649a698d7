target_sources(tolvplatform PRIVATE
  src/foundation/HostSingleton.h
  src/foundation/OwnerPtr.cpp
  src/foundation/ElementId.cpp
  src/foundation/UniIdentity.cpp
  src/foundation/MathCore.cpp
  src/foundation/CommandParameters.cpp
  src/foundation/DebugMessageMgr.cpp
  src/foundation/TranslatorManager.cpp
  src/foundation/DebugMode.cpp
  src/foundation/BehaviorConfig.cpp
  src/foundation/StringUtil.cpp
  src/foundation/FilePath.cpp
  src/foundation/FileSystem.cpp
  src/foundation/HostSystem.cpp
  src/foundation/HostPaths.h
)
