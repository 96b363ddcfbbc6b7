import QtQuick
import Velmora.Mobile

// Cards inside and outside a side-by-side pair, each reading its side margin.
Item {
    width: 400
    height: 200
    Rectangle { objectName: "lone"; width: 10; height: 10; property real m: DashSideBySide.margin }
    DashSideBySide {
        objectName: "pair"
        width: 400
        height: 100
        property real m: DashSideBySide.margin
        Row {
            Rectangle { objectName: "left"; width: 10; height: 10; property real m: DashSideBySide.margin }
            Item {
                objectName: "holder"
                width: 10
                height: 10
                Rectangle { objectName: "deep"; width: 10; height: 10; property real m: DashSideBySide.margin }
            }
        }
    }
}
