pragma Singleton
import QtQuick
import Velmora
import Velmora.Report

// The margin pages' button looks, held once: `VButton { look: MarginLooks.back }`. Plain accent text in the
// report's action style, 44 high at least, its keyboard ring in the accent 3 px outside; faded to 0.45 while it
// takes no taps.
//   back: one line from the left edge, the box 28 wider than the label; action: as wide as it is given, the
//   label wrapping.
QtObject {
    readonly property VButtonLook back: MarginLook {
        padding: 14
        elide: Text.ElideRight
    }
    readonly property VButtonLook action: MarginLook {
        padding: 0
    }

    component MarginLook: VButtonLook {
        readonly property var actionStyle: AppTypography.style("reportAction", AppTypography.context, AppColors.accent,
                                                            undefined, undefined, Font.Normal)
        font: actionStyle.font
        color: actionStyle.color
        fill: "transparent"
        borderWidth: 0
        radius: 8
        labelLeft: 0
        verticalPadding: 8
        minHeight: 44
        inactiveOpacity: 0.45
        ringColor: AppColors.accent
    }
}
