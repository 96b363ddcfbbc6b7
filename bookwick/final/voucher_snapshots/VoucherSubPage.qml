import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.VoucherSnapshots

// An entry page or the About page of a voucher page, drawn from the reply that page kept.
//   inputs (from C++).
Item {
    id: screen
    objectName: "voucherSubPage"
    property alias screenState: viewState
    property var inputs

    VoucherSubPageState { id: viewState }
    Component.onCompleted: viewState.open(inputs)

    VoucherShell {
        anchors.fill: parent
        frame: viewState
        title: viewState.title
        showAbout: viewState.showAbout
        aboutTooltip: viewState.aboutTooltip
        VoucherBlockList {
            objectName: "voucherSubPageBody"
            anchors.fill: parent
            frame: viewState
        }
    }
}
