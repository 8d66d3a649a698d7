# The product data: the product dataset and the product path settings.
target_sources(tolvplatform PRIVATE
  include/tolv/TolvFilePathSettings.h
  include/tolv/ITolvDataset.h
  include/tolv/TolvDocument.h
  src/product/ProductPaths.h
  src/product/ProductPaths.cpp
  include/tolv/CollaborationProjectSettingForQX.h
  src/product/CollaborationSettings.cpp
  include/DovavuvuzAzo/BaseInteractionUtils.h
  src/product/SymbolTable.cpp
  src/product/ProductDataset.h
  src/product/ProductDataset.cpp
)
