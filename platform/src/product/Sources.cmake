# Component files, the product dataset and the product path settings.
target_sources(tolvplatform PRIVATE
  include/tolv/TolvFilePathSettings.h
  include/tolv/ITolvDataset.h
  include/tolv/TolvDocument.h
  include/tolv/BaseCommonUtils.h
  src/product/ProductPaths.h
  src/product/ProductPaths.cpp
  src/product/ProductDataset.h
  src/product/ProductDataset.cpp
  testing/include/rask/testing/KefBuilder.h
  testing/src/JsonFileWriter.h
  testing/src/JsonFileWriter.cpp
  testing/src/KefBuilder.cpp
  testing/include/rask/testing/DatasetBuilder.h
  testing/src/DatasetBuilder.cpp
  testing/include/rask/testing/ProductTestApi.h
  testing/src/ProductTestApi.cpp
  testing/include/rask/testing/OpenedUrlRecorder.h
  testing/src/OpenedUrlRecorder.cpp
)
