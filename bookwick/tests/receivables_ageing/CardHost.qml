import QtQuick
import Velmora

// A host's list holding the ageing card in a screen slot, as the receivables home holds it: the host's
// reload epoch and its wait reach the card's page as new inputs, handed on by the slot itself.
Rectangle {
    id: host
    objectName: "ageingCardHost"
    property var rpc
    property int epoch: 1
    property bool waiting: false
    color: AppColors.background
    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight
        Column {
            id: column
            x: 16
            width: host.width - 32
            y: 16
            ScreenSlot {
                id: slot
                objectName: "ageingCardSlot"
                width: parent.width
                height: item ? item.implicitHeight : 0
                screenId: "receivablesAgeing"
                screenProperties: ({ companyGuid: "C1", companyName: "Sahyadri Traders", fromDate: "20250401", toDate: "20260331",
                                     fromDashboard: true, embedded: true, rpc: host.rpc, reloadToken: host.epoch,
                                     deferLoad: host.waiting })
                Binding { target: slot.item; property: "width"; value: slot.width; when: slot.item !== null }
            }
        }
    }
}
