pragma Singleton
import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.Company

// The company switcher's chip looks: `VButton { look: CompanyLooks.chip; iconName: "building"; text: name }`.
// An icon, the label cut to one line and a drop-down mark on a pill, at most 260 wide and 32 high at least;
// blue while a company is chosen (chip), grey when none is (chipMuted); a slightly lighter ground while the
// pointer is over it.
QtObject {
    readonly property VButtonLook chip: ChipLook { muted: false }
    readonly property VButtonLook chipMuted: ChipLook { muted: true }
    component ChipLook: VButtonLook {
        property bool muted: false
        readonly property var tones: ChipButtonLook.look(muted, false, WsPaint.dark)
        readonly property var hoverTones: ChipButtonLook.look(muted, true, WsPaint.dark)
        buttonName: "chipButton"
        labelName: "chipButtonLabel"
        tapName: "chipButtonTap"
        font: Qt.font({ family: "Inter", pixelSize: Math.round(13 * AppTypography.scale), weight: Font.DemiBold })
        color: tones.ink
        fill: tones.fill
        hoverFill: hoverTones.fill
        fillDuration: 120
        borderColor: tones.outline
        borderWidth: 0.8
        pill: true
        padding: 12
        verticalPadding: 6
        minHeight: 32
        maxWidth: 260
        elide: Text.ElideRight
        iconPlacement: Qt.AlignLeft
        iconSize: 16
        iconGap: 8
        endIconSize: 14
        endIconGap: 6
        snugLabel: true
        lineFills: true
        icon: Component { WsIcon {} }
        endIcon: Component { WsIcon { name: "chevron-down" } }
    }
}
