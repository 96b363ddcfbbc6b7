import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Stories

// The text button report rows put under a bill: it opens the bill's due-date journey over the report.
//   journey (map or JSON text), companyName, companyGuid, party, reference, asOn, amount, voucherGuid, call,
//   label (text; "See due-date journey" when empty), voucherAction (the caller's way to the voucher).
Rectangle {
    id: link
    objectName: "billDueDateJourneyLink"
    property var journey
    property string companyName
    property string companyGuid
    property string party
    property string reference
    property string asOn
    property string amount
    property string voucherGuid
    property var call
    property var voucherAction
    property string label
    implicitWidth: linkText.implicitWidth + 16
    implicitHeight: Math.max(44, linkText.implicitHeight + 12)
    radius: 8
    color: hover.hovered ? AppColors.fill : "transparent"
    activeFocusOnTab: true
    Accessible.role: Accessible.Link
    Accessible.name: linkText.text
    function open() {
        BillJourneyLinks.open({ journey: journey, companyName: companyName, companyGuid: companyGuid, party: party,
                                reference: reference, asOn: asOn, amount: amount, voucherGuid: voucherGuid, call: call,
                                voucherAction: voucherAction })
    }
    Keys.onReturnPressed: open()
    VText {
        id: linkText
        anchors.verticalCenter: parent.verticalCenter
        x: 8
        text: link.label !== "" ? link.label : "See due-date journey"
        font: AppTypography.labelStrong(AppTypography.context).font
        color: AppColors.accent
    }
    HoverHandler { id: hover }
    VTapArea { onTapped: link.open() }
    VFocusRing {}
}
