import QtQuick
import Velmora.Report

// A page pushed over the waiting one.
Rectangle {
    objectName: "coverPage"
    color: OnbPalette.page
}
