import QtQuick
import Velmora

// A bare page in the app's theme for the picker to open over.
Rectangle {
    objectName: "pickerHostPage"
    color: AppColors.background
}
