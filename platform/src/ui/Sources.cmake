# The user interface: UI documents and their views (camera, canvas, renderer), the document manager that
# opens them, highlights, selection and property panel, message boxes and file dialogs; the product's
# widget helpers (title bar, style sheets, tree and table wrappers, number input).
target_sources(tolvplatform PRIVATE
  src/ui/HostDialogs.h
  src/ui/UiCommonDialog.cpp
  src/ui/Camera.h
  src/ui/Camera.cpp
  src/ui/Canvas.h
  src/ui/Canvas.cpp
  src/ui/CanvasOverlay.h
  src/ui/CanvasOverlay.cpp
  src/ui/SceneRenderer.h
  src/ui/SceneRenderer.cpp
  src/ui/UiView.h
  src/ui/UiView.cpp
  src/ui/UiDocument.h
  src/ui/UiDocument.cpp
  src/ui/UiDocumentViewManager.h
  src/ui/UiDocumentViewManager.cpp
  src/ui/DocumentManager.h
  src/ui/DocumentManager.cpp
  src/ui/HostUiServices.h
  src/ui/HostUiServices.cpp
  src/ui/Highlights.h
  src/ui/Highlights.cpp
  include/ka/KaTitleBar.h
  src/ui/KaTitleBar.cpp
  include/ka/KaStyleSheetHelper.h
  src/ui/KaStyleSheetHelper.cpp
  include/tolv/TolvCommonTreeWidget.h
  src/ui/TolvCommonTreeWidget.cpp
  include/tolv/TolvCommonTableWidget.h
  src/ui/TolvCommonTableWidget.cpp
  include/tolv/CommonDialogUtils.h
  src/ui/CommonDialogUtils.cpp
  include/rask/IProgressReporter.h
  include/rask/IProgressReporterManager.h
  include/pelk/PelkProgressBar.h
  src/ui/ProgressReporterManager.h
  src/ui/ProgressReporterManager.cpp
  src/ui/PelkProgressBar.cpp
)
