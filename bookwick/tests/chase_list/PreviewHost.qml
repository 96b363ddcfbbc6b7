import QtQuick
import Velmora

// A host's page holding the chase list as a card in a screen slot, as the receivables home holds it.
Rectangle {
    id: host
    property var rpc
    property bool pencil: true
    color: AppColors.background
    NavigatorHost { anchors.fill: parent; visible: Navigator.depth > 1; z: 2 }
    Flickable {
        anchors.fill: parent
        contentHeight: slot.height + 32
        ScreenSlot {
            id: slot
            x: 16
            y: 16
            width: Math.min(host.width, 760) - 32
            height: item ? item.implicitHeight : 0
            screenId: "chaseList"
            screenProperties: ({ companyGuid: "C1", companyName: "Sahyadri Traders", fromDate: "20250401", asOn: "20250412",
                                 rpc: host.rpc, preview: true, pencil: host.pencil })
            Binding { target: slot.item; property: "width"; value: slot.width; when: slot.item !== null }
        }
    }
}
