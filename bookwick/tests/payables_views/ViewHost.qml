import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Payables

// A payables view placed in a page's column, as the payables pages place it.
Rectangle {
    id: host
    property string view
    property var reply
    property bool debitSide: false
    property string lastAction
    color: AppColors.page
    Flickable {
        anchors.fill: parent
        contentHeight: column.height + 32
        Column {
            id: column
            x: (host.width - width) / 2
            y: 16
            width: Math.min(host.width, 720) - 32
            // As a payables page answers its views: a tab switches the side; every action is noted.
            PayablesCard {
                objectName: "hostedView"
                width: parent.width
                view: host.view
                reply: host.reply
                debitSide: host.debitSide
                onAction: (name, arg) => {
                    host.lastAction = name + ":" + arg
                    if (name === "tab") host.debitSide = arg === "true"
                }
            }
        }
    }
}
