import QtQuick
import Velmora
import Velmora.Gst

// The GST screens' look: everything inside takes the GST accent on its filled, outlined and text buttons,
// its progress rings and its chosen marks; surfaces and texts keep the app's light or dark colours.
// Put a screen's or dialog's whole content inside one GstThemed; its size follows its first child's.
Item {
    id: themed
    objectName: "gstThemed"
    AccentScope.accent: AppColors.gstAccent
    AccentScope.ink: AppColors.inkOnFill
    implicitWidth: children.length > 0 ? children[0].implicitWidth : 0
    implicitHeight: children.length > 0 ? children[0].implicitHeight : 0
}
