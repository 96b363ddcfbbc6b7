pragma Singleton
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit

// The supplier snapshot's button looks, held once: `VButton { role: VButton.Icon; look: SupplierSnapshotLooks.info }`.
QtObject {
    // The information button beside a heading: an i in a ring of the accent, 18 across in a 44 square; keyboard
    // focus rings the square's round edge in the accent.
    readonly property VButtonLook info: VButtonLook {
        color: AppColors.accent
        fill: "transparent"
        borderWidth: 0
        radius: 22
        minWidth: 44
        minHeight: 44
        verticalPadding: 0
        iconSize: 18 * AppTypography.scale
        focusBorderColor: AppColors.accent
        icon: Component { QbGlyph { kind: "info" } }
    }
}
