import QtQuick
import Velmora
import Velmora.OnboardingKit
import Velmora.GstPhone

// One register document: the supplier, the warnings on its credit, and its blocks of facts; "Only this
// supplier" closes the page with the supplier's GSTIN.
Item {
    id: screen
    objectName: "gstPhoneRegisterDocPage"
    property alias screenState: viewState
    property var doc
    readonly property real s: AppTypography.scale
    GstPhoneRegisterDocState { id: viewState }
    Component.onCompleted: viewState.setDocument(screen.doc)

    GstPhonePage {
        anchors.fill: parent
        title: viewState.title
        footer: [
            VButton {
                role: VButton.Primary
                look: OnbLooks.phone
                objectName: "gst-phone-reg-only-supplier"
                width: parent ? parent.width : 0
                text: "Only this supplier"
                active: viewState.supplierGstin !== ""
                onTapped: Navigator.pop(viewState.supplierGstin)
            }
        ]
        VText {
            width: parent.width
            text: viewState.supplierLabel
            wrapMode: Text.Wrap
            font.pixelSize: 20 * screen.s
            font.weight: Font.Bold
            color: AppColors.textPrimary
        }
        Item { width: 1; height: 12 }
        BvpPhoneCard {
            objectName: "gst-phone-reg-barred"
            visible: viewState.barredLine !== ""
            tone: BvpPhoneTones.Danger
            body: viewState.barredLine
        }
        Item { width: 1; height: viewState.barredLine !== "" ? 10 : 0 }
        BvpPhoneCard {
            objectName: "gst-phone-reg-not-filed"
            visible: viewState.notFiledLine !== ""
            tone: BvpPhoneTones.Warning
            body: viewState.notFiledLine
        }
        Item { width: 1; height: viewState.notFiledLine !== "" ? 10 : 0 }
        GstPhoneKvRows { model: viewState.lines }
    }
}
