target_sources(tolvplatform PRIVATE
  testing/include/rask/testing/Recorders.h
  testing/include/rask/testing/HostTestApi.h
  testing/include/rask/testing/AddinLoader.h
  testing/src/Recorders.cpp
  testing/src/HostTestApiPaths.cpp
  testing/src/AddinLoader.cpp
)
