pragma Singleton
import QtQuick
import Velmora

// The chat's button looks, held once: `VButton { look: AiAskLooks.text }`. The label 14 semibold wraps and
// centres in the box 12 in from each side and 8 down from the top; the box 40 high at least, corners 10, the
// page ground under the pointer and the line tone pressed; keyboard focus a brand-ink border of 2.
//   text: the label in the brand ink; outlined: in the text tone inside a line-tone border; option: outlined,
//   the label from the left (the options of a question back); segment: a pill 36 high of the mode switch, its
//   label from the left in the text tone, its weight and fill given by the call site for the chosen one.
QtObject {
    readonly property VButtonLook text: ChatLook {
        color: AppColors.brandInkFor(AppTheme.dark)
    }
    readonly property VButtonLook outlined: ChatLook {
        borderWidth: 1
    }
    readonly property VButtonLook option: ChatLook {
        borderWidth: 1
        horizontalAlignment: Text.AlignLeft
    }
    readonly property VButtonLook segment: VButtonLook {
        color: AppColors.textPrimaryFor(AppTheme.dark)
        fill: "transparent"
        borderColor: AppColors.lineFor(AppTheme.dark)
        borderWidth: 1
        radius: 18
        padding: 12
        labelInset: 12
        verticalPadding: 8
        minHeight: 36
        labelFills: true
        labelVerticalAlignment: Text.AlignTop
        horizontalAlignment: Text.AlignLeft
        focusBorderColor: AppColors.brandInkFor(AppTheme.dark)
    }

    component ChatLook: VButtonLook {
        font: Qt.font({ family: "Inter", pixelSize: Math.round(14 * AppTypography.scale), weight: Font.DemiBold })
        color: AppColors.textPrimaryFor(AppTheme.dark)
        fill: "transparent"
        hoverFill: AppColors.backgroundFor(AppTheme.dark)
        pressFill: AppColors.lineFor(AppTheme.dark)
        borderColor: AppColors.lineFor(AppTheme.dark)
        borderWidth: 0
        radius: 10
        padding: 12
        labelInset: 12
        verticalPadding: 8
        minHeight: 40
        labelFills: true
        labelVerticalAlignment: Text.AlignTop
        horizontalAlignment: Text.AlignHCenter
        wrap: true
        focusBorderColor: AppColors.brandInkFor(AppTheme.dark)
    }
}
