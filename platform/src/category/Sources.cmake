# The category library: disciplines, categories and their properties.
target_sources(tolvplatform PRIVATE
  include/tolv/ITolvCategoryInfo.h
  include/tolv/ITolvCategoryInfoUtils.h
  include/rask/ICategoryLibrary.h
  src/category/CategoryLibrary.h
  src/category/CategoryLibrary.cpp
  src/category/BuiltInCategoryLibrary.cpp
  src/category/CategoryLibraryReader.cpp
)
