import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Receivables

// A page holding one customers-paying section, as the receivables home and the Question Bank hold it.
//   properties: the section's inputs.
Rectangle {
    id: host
    property var properties: ({})
    property alias section: section
    color: AppColors.page
    Flickable {
        anchors.fill: parent
        contentHeight: section.height + 32
        clip: true
        Item {
            width: Math.min(host.width, 720) - 32
            x: (host.width - width) / 2
            y: 16
            height: section.height
            CustomersPayingSlowerSection { id: section; properties: host.properties }
        }
    }
}
