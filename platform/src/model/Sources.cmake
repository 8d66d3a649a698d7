target_sources(tolvplatform PRIVATE
  src/model/GraphicsNodes.h
  src/model/GraphicsNodes.cpp
  src/model/ElementCore.h
  src/model/ElementCore.cpp
  src/model/Document.h
  src/model/Document.cpp
  src/model/UserTransaction.h
  src/model/UserTransaction.cpp
  src/model/GenericElement.h
  src/model/GenericElement.cpp
  src/model/ModelView.h
  src/model/ModelView.cpp
  src/model/Level.h
  src/model/Level.cpp
  src/model/GraphicsNodeUtils.cpp
)
