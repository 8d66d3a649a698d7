# Element picks along the view's ray: the picker and graphics node references.
target_sources(tolvplatform PRIVATE
  src/pick/GraphicsNodeReference.h
  src/pick/GraphicsNodeReference.cpp
  src/pick/Picker.cpp
)
