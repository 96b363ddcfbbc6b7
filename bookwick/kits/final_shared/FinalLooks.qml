pragma Singleton
import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// The report screens' shared button looks, held once for every button drawn with them:
// `VButton { look: FinalLooks.compare; text: "Change"; onTapped: ... }`.
QtObject {
    id: looks
    // A text button of the comparison controls: the report action's accent text after an optional 18-px
    // picker icon (4 from it), at least 44 high, padded 8; at 0.45 when it takes no taps. A page with its
    // own palette gives its report action style as the button's textStyle.
    readonly property VButtonLook compare: VButtonLook {
        readonly property var style: AppTypography.reportAction(AppTypography.context, AppColors.accent, true)
        font: style.font
        color: style.color
        inactiveOpacity: 0.45
        padding: 8
        verticalPadding: 6
        minHeight: 44
        iconPlacement: Qt.AlignLeft
        iconSize: 18
        iconGap: 4
        snugLabel: true
        icon: Component { FinalPickerIcon {} }
    }

    // The "as on" button of the dues, chase, receivables and stock screens: a calendar icon and the day in
    // the picker accent (a page that stays light gives its own as the button's color), 14 semibold, the
    // accent's tint under it while the pointer is over it; corners 10, padded 10, at least 44 high.
    readonly property VButtonLook asOn: VButtonLook {
        buttonName: "auditAsOnButton"
        labelName: "auditAsOnLabel"
        font: AppTypography.plain(AppTypography.context, 14, 600, AppColors.accent).font
        color: AppColors.accent
        fill: "transparent"
        hoverFill: AppColors.pickerAccentTint
        radius: 10
        padding: 10
        verticalPadding: 6
        minHeight: 44
        iconPlacement: Qt.AlignLeft
        iconSize: 18
        iconGap: 6
        snugLabel: true
        icon: Component { FinalPickerIcon {} }
    }

    // The report screens' plain actions, in the theme's colours whatever the style's palette:
    // a flat action is its label alone in the report accent (Text role), a boxed one the page's ink on its
    // card in the theme's border (Secondary), a dialog's main choice the accent filled (Primary), and a
    // paging or "Open full ledger" action a box as wide as its column. Each is at 0.45 when it takes no taps.
    readonly property VButtonLook linkAction: VButtonLook {
        color: AppColors.accent
        inactiveOpacity: 0.45
    }
    readonly property VButtonLook boxAction: VButtonLook {
        color: AppColors.ink
        fill: AppColors.card
        hoverFill: AppColors.fill
        borderColor: AppColors.border
        inactiveOpacity: 0.45
    }
    // A failed read's "Try again" (the kit's retry action) drawn as a boxed action beside it is: boxAction's
    // colours in the outlined button's box (a 1-px border, corners 8, padded 14 and 8, at least 40 high).
    readonly property VButtonLook retryBox: VButtonLook {
        color: looks.boxAction.color
        fill: looks.boxAction.fill
        hoverFill: looks.boxAction.hoverFill
        borderColor: looks.boxAction.borderColor
        borderWidth: 1
        radius: 8
        padding: 14
        verticalPadding: 8
        minHeight: 40
    }
    readonly property VButtonLook mainAction: VButtonLook {
        color: AppColors.card
        fill: AppColors.accent
        inactiveOpacity: 0.45
    }
    // One of a few choices side by side (a window of days, a tab of bills): a pill in the theme's border,
    // in the selected colours while it is the chosen one (`look: chosen ? choiceChosen : choice`).
    readonly property VButtonLook choice: VButtonLook {
        color: AppColors.ink
        fill: AppColors.card
        borderColor: AppColors.border
        borderWidth: 1
    }
    readonly property VButtonLook choiceChosen: VButtonLook {
        color: AppColors.selectedInk
        fill: AppColors.selectedFill
        borderColor: AppColors.selectedInk
        borderWidth: 1
    }
    // The "×" that clears a search field, inside its right edge: the muted ink, 18 px.
    readonly property VButtonLook fieldClear: VButtonLook {
        color: AppColors.muted
        font: AppTypography.plain(AppTypography.context, 18, 400, AppColors.muted).font
        padding: 12
        minHeight: 40
    }
    readonly property VButtonLook pageAction: VButtonLook {
        color: AppColors.ink
        fill: AppColors.card
        hoverFill: AppColors.fill
        borderColor: AppColors.border
        inactiveOpacity: 0.45
        fillsWidth: true
    }
}
