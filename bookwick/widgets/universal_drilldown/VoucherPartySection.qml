pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Drilldown

// "Parties": one card per party at equal widths; the masthead's party card has no name line.
VoucherSection {
    id: partySection
    objectName: "voucher-parties"
    property var m: ({})
    readonly property real s: AppTypography.scale
    readonly property var parties: m.parties || []
    title: "Parties"

    Row {
        width: partySection.contentWidth
        spacing: 12
        Repeater {
            model: partySection.parties
            Column {
                id: columnDelegate
                objectName: "voucher-party-card"
                required property var modelData
                width: (partySection.contentWidth - 12 * (partySection.parties.length - 1)) / partySection.parties.length
                Accessible.role: Accessible.StaticText
                Accessible.name: modelData.spoken
                VText {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: columnDelegate.modelData.role
                    font.pixelSize: 10 * partySection.s
                    font.weight: Font.DemiBold
                    font.letterSpacing: 0.6
                    color: AppColors.voucherMuted
                    Accessible.ignored: true
                }
                Item { width: 1; height: 4 }
                VText {
                    visible: columnDelegate.modelData.name !== ""
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: columnDelegate.modelData.name
                    font.pixelSize: 14 * partySection.s
                    font.weight: Font.DemiBold
                    color: AppColors.voucherInk
                    Accessible.ignored: true
                }
                Item { visible: columnDelegate.modelData.address !== ""; width: 1; height: 4 }
                VText {
                    visible: columnDelegate.modelData.address !== ""
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: columnDelegate.modelData.address
                    font.pixelSize: 12 * partySection.s
                    color: AppColors.voucherInk
                    Accessible.ignored: true
                }
                Item { visible: columnDelegate.modelData.ids.length > 0; width: 1; height: 8 }
                Flow {
                    width: parent.width
                    spacing: 16
                    Repeater {
                        model: columnDelegate.modelData.ids
                        VText {
                            required property var modelData
                            width: Math.min(implicitWidth, parent ? parent.width : implicitWidth)
                            wrapMode: Text.WrapAnywhere
                            text: modelData.text
                            font.family: modelData.mono ? AppTypography.monoFamily : AppTypography.family
                            font.pixelSize: 11 * partySection.s
                            color: AppColors.voucherInk
                            Accessible.ignored: true
                        }
                    }
                }
            }
        }
    }
}
