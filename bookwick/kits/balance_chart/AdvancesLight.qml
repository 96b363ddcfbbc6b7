import QtQuick
import Velmora
import Velmora.Report

// The page under a balance-sheet or receivables snapshot page: the palette's page colour behind the one body
// it holds, with no text of its own.
Rectangle {
    id: light
    objectName: "advancesLight"
    default property alias content: holder.data
    color: AppColors.page
    Item {
        id: holder
        anchors.fill: parent
    }
}
