# What every area uses: ids, identities, math, strings, paths, files, processes, debug messages,
# translations, notifications, configuration, the host call scope.
target_sources(tolvplatform PRIVATE
  hostapi/include/rask/host/HostExport.h
  src/foundation/HostSingleton.h
  src/foundation/Fnv1a.h
  src/foundation/ConsoleText.h
  src/foundation/HostCallScope.h
  src/foundation/HostCallScope.cpp
  src/foundation/HostPaths.h
  src/foundation/HostPaths.cpp
  include/rask/LogManager.h
  src/foundation/LogManager.cpp
  src/foundation/ListenerRegistry.h
  src/foundation/OwnerPtr.cpp
  src/foundation/ElementId.cpp
  src/foundation/UniIdentity.cpp
  src/foundation/CategoryIdentityTable.inc
  src/foundation/CategoryUniIdentities.cpp
  src/foundation/MathCore.cpp
  src/foundation/Geometry3d.cpp
  src/foundation/CommandParameters.cpp
  src/foundation/DebugMessageMgr.cpp
  src/foundation/TranslatorManager.cpp
  src/foundation/ApplicationType.h
  src/foundation/DocumentStatesManager.cpp
  src/foundation/DebugMode.cpp
  src/foundation/BehaviorConfig.cpp
  src/foundation/Utf8.h
  src/foundation/StringUtil.cpp
  src/foundation/FilePath.cpp
  src/foundation/CheckedRead.h
  src/foundation/FileSystem.cpp
  src/foundation/HostSystem.cpp
  src/foundation/NotificationUtils.cpp
)
