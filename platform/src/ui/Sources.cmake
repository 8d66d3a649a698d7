target_sources(tolvplatform PRIVATE
  src/ui/HostDialogs.h
  src/ui/UiCommonDialog.cpp
  src/ui/Camera.h
  src/ui/Camera.cpp
  src/ui/Canvas.h
  src/ui/UiView.h
  src/ui/UiView.cpp
  src/ui/UiDocument.h
  src/ui/UiDocument.cpp
  src/ui/UiDocumentViewManager.h
  src/ui/UiDocumentViewManager.cpp
  src/ui/HostUiServices.h
  src/ui/HostUiServices.cpp
)
