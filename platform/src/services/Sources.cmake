# The product's services: the user's service settings, and the user, environment and version they give.
target_sources(tolvplatform PRIVATE
  include/tolvfub/EnvService.h
  include/tolvfub/UserService.h
  include/tolv/TolvUserSessionUtils.h
  include/tolv/TolvVersionUtils.h
  hostapi/include/rask/host/ServiceSettings.h
  src/services/ServiceSettings.h
  src/services/ServiceSettings.cpp
  src/services/ServiceAccessors.cpp
  src/services/ProductVersion.h
  src/services/VersionUtils.cpp
  include/tolv/ComponentCommonUtils.h
  src/services/HttpExchange.h
  src/services/HttpExchange.cpp
  src/services/ComponentCommonUtils.cpp
)
# The version of the top level's project() is the product's.
set_property(SOURCE src/services/VersionUtils.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  TOLV_PRODUCT_VERSION="${PROJECT_VERSION}")
# The sources that include cpprest.
tolv_use_cpprest(TARGET tolvplatform SOURCES src/services/HttpExchange.cpp src/services/ComponentCommonUtils.cpp)
