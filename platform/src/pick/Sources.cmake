target_sources(tolvplatform PRIVATE
  src/pick/GraphicsNodeReference.h
  src/pick/GraphicsNodeReference.cpp
  src/pick/Picker.cpp
)
