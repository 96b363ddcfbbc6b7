import QtQuick
import Velmora
import Velmora.Report

// A page pushed over the waiting one.
Rectangle {
    objectName: "coverPage"
    color: AppColors.page
}
