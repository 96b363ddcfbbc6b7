pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Receivables

// "Customers paying slower" on a page of its own, as the receivables home's door opens it.
//   companyGuid, companyName, fromDate, toDate, rpc.
Rectangle {
    id: screen
    objectName: "receivablesPayingSlowerPage"
    property string companyGuid
    property string companyName
    property string fromDate
    property string toDate
    property bool faster: false
    property var rpc
    // The bar's words: the explore page that opens it names the question asked.
    property string title: "Customers paying slower"
    color: AppColors.page
    Rectangle {
        id: bar
        z: 2
        width: screen.width
        height: Math.max(56 * AppTypography.scale, title.implicitHeight + 16)
        color: AppColors.page
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
        Item {
            id: back
            objectName: "backButton"
            x: 8; width: 44; height: 44
            anchors.verticalCenter: parent.verticalCenter
            StyledText { anchors.centerIn: parent; role: "reportAction"; tint: AppColors.accent; size: 24; text: "‹" }
            VTapArea { Accessible.name: "Back"; onTapped: Navigator.back() }
        }
        StyledText {
            id: title
            x: back.x + back.width + 8
            width: screen.width - x - 16
            anchors.verticalCenter: parent.verticalCenter
            role: "reportTitle"; wrapMode: Text.Wrap
            text: screen.title
        }
    }
    Flickable {
        anchors.fill: parent
        anchors.topMargin: bar.height
        contentHeight: section.height + 32
        clip: true
        Item {
            width: Math.min(screen.width, 720) - 32
            x: (screen.width - width) / 2
            y: 16
            height: section.height
            CustomersPayingSlowerSection {
                id: section
                properties: ({ companyGuid: screen.companyGuid, companyName: screen.companyName, fromDate: screen.fromDate,
                               toDate: screen.toDate, rpc: screen.rpc, faster: false })
            }
        }
    }
}
