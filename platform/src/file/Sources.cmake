# The document format: strict JSON, the field reader, the registry of element kinds with the model's own
# codecs, the document file's reader and writer.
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
  src/file/DocumentFile.h
  src/file/DocumentFile.cpp
)
