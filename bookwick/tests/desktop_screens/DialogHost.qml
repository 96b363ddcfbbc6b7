import QtQuick
import Velmora

// A bare page for a dialog to open over.
Rectangle {
    objectName: "dialogHost"
    color: AppColors.background
}
