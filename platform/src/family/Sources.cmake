# Families with their instance types, component files and their loading, and their codecs.
target_sources(tolvplatform PRIVATE
  src/family/Family.h
  src/family/Family.cpp
  src/family/ComponentFile.h
  src/family/FamilyLoader.cpp
  include/tolv/BaseCommonUtils.h
  src/family/BaseCommonUtils.cpp
  src/family/FamilyCodecs.cpp
  include/wyrn/IFamilyManager.h
  include/rask/DocUtil.h
  src/family/FamilyManager.cpp
  include/tolv/TolvMergeFamilyUtils.h
  src/family/MergeFamily.cpp
)
