target_sources(tolvplatform PRIVATE
  src/file/FieldReader.h
  src/file/FieldReader.cpp
  src/file/StrictJson.h
  src/file/StrictJson.cpp
  src/file/ElementKinds.h
  src/file/ElementKinds.cpp
  src/file/GraphicsNodeCodec.h
  src/file/GraphicsNodeCodec.cpp
  src/file/ModelCodecs.cpp
  src/file/FamilyCodecs.cpp
  src/file/MepCodecs.cpp
  src/file/LinkCodecs.cpp
  src/file/DocumentFile.h
  src/file/DocumentFile.cpp
  src/file/DocumentManager.h
  src/file/DocumentManager.cpp
)
