pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Payables

// The frame of every pushed payables page: the bar with its back control and title, then the page's rows in
// one list that builds only the rows in view.
//   view (the state's View name), companyGuid, companyName, asOn, map (the page's inputs), call.
Rectangle {
    id: page
    objectName: "payablesPage"
    property alias screenState: pageState
    property string view
    property string companyGuid
    property string companyName
    property string asOn
    property var map
    property var call
    readonly property real bodyWidth: Math.min(page.width, 720)
    color: AppColors.page
    PayablesPageState {
        id: pageState
        layoutWidth: page.bodyWidth
        textScale: AppTypography.scale
        firstScreenFirst: true
    }
    // The rest of a long list once the first frame is up (or soon after, where no frame is swapped).
    Connections {
        target: page.Window.window
        enabled: pageState.partial
        function onFrameSwapped() { pageState.showAll() }
    }
    Timer { interval: 200; running: pageState.partial; onTriggered: pageState.showAll() }
    Component.onCompleted: pageState.open({ view: view, companyGuid: companyGuid, companyName: companyName, asOn: asOn,
                                            map: map, call: call })
    Component.onDestruction: pageState.setShown(false)
    PageBar { id: bar; look: QbLooks.bar; title: pageState.title; titleName: "payablesPageTitle"; titleLines: 2; color: AppColors.card }
    ViewPart { id: listHead; sourceComponent: Component { Item { width: 1; height: 12 } } }
    ViewPart { id: listFoot; sourceComponent: Component { Item { width: 1; height: 24 } } }
    ListView {
        id: rowsView
        objectName: "payables-rows"
        anchors.fill: parent
        anchors.topMargin: bar.height
        anchors.leftMargin: (page.width - page.bodyWidth) / 2 + 16
        anchors.rightMargin: anchors.leftMargin
        clip: true
        spacing: 0
        header: listHead.component
        footer: listFoot.component
        model: pageState.rows
        cacheBuffer: 200
        delegate: Column {
            id: rowDelegate
            required property payablesRowData row
            width: rowsView.width
            Item { visible: rowDelegate.row.cardFirst; width: 1; height: 8 }
            PayablesRow { width: parent.width; row: rowDelegate.row; owner: pageState }
            Item { visible: rowDelegate.row.cardLast; width: 1; height: 8 }
        }
    }
}
