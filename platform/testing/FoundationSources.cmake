target_sources(tolvplatform PRIVATE
  testing/include/rask/testing/Recorders.h
  testing/include/rask/testing/HostTestApi.h
  testing/include/rask/testing/AddinLoader.h
  testing/src/Recorders.cpp
  testing/src/HostTestApiPaths.cpp
  testing/src/AddinLoader.cpp
)
# The test API is compiled into the library; only its users see these headers publicly.
target_include_directories(tolvplatform PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/testing/include)
