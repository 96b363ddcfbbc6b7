pragma ComponentBehavior: Bound
import QtQuick
import Velmora

// A report page's bar and a retry action's icon handed as components bound to this file.
Item {
    id: host
    width: 400
    height: 300
    property string title: "Cash book"
    property color tint: "teal"
    ReportPage {
        id: page
        objectName: "boundPage"
        anchors.fill: parent
        topBar: Component { PageBar { objectName: "boundBar"; title: host.title } }
        RetryAction {
            objectName: "boundRetry"
            iconSize: 14
            icon: Component { Rectangle { objectName: "boundIcon"; color: host.tint } }
        }
    }
}
