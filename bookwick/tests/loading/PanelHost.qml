import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Loading

// A page of the report colours with one panel across its width, as a screen shows it in place of its body.
Rectangle {
    id: host
    property alias panel: panel
    property string label: "Preparing your bill…"
    property string topic: "vouchers"
    property var companyGuid: null
    property var fromDate: null
    property var toDate: null
    property bool compact: false
    color: AppColors.page

    LoadingMessagePanel {
        id: panel
        width: host.width
        label: host.label
        topic: host.topic
        companyGuid: host.companyGuid
        fromDate: host.fromDate
        toDate: host.toDate
        compact: host.compact
    }
}
