pragma Singleton
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.WorkspaceKit

// The phone pages' button looks, held once: `VButton { look: MobileLooks.outline }`. All are 44 high at
// least (more with large text), corners 10, the label 14 semibold padded 16 and cut short at the right when
// the box is too narrow; a press shows the pill tone (the filled sale action a darker blue).
QtObject {
    // The wizard's box: the surface inside a grey border, the label in the text tone.
    readonly property VButtonLook outline: MobileLook {}
    // The sales pages' full-width actions: outlined, or filled in the brand ink; dimmed while they take no
    // taps.
    readonly property VButtonLook salesOutlined: MobileLook {
        inactiveOpacity: 0.6
    }
    readonly property VButtonLook salesFilled: MobileLook {
        color: AppColors.background
        fill: AppColors.brandInk
        pressFill: Qt.darker(AppColors.brandInk, 1.1)
        borderWidth: 0
        inactiveOpacity: 0.6
    }

    // The wizard's main action: the house blue in both themes (the pale ink shade is for text, not for a
    // fill) under a white 15 semibold label, corners 10, 44 high at least.
    readonly property VButtonLook wizardMain: WizardActionLook {
        color: "white"
        fill: AppColors.brand
    }
    // A sheet's or notice's confirming action: the brand ink under the surface tone, otherwise as above.
    readonly property VButtonLook inkFilled: WizardActionLook {
        color: AppColors.surface
        fill: AppColors.brandInk
    }
    // "+  Add item": the brand ink inside a brand-ink border on the pale blue, the label 14 semibold.
    readonly property VButtonLook addItem: WizardActionLook {
        font: Qt.font({ family: AppTypography.family, pixelSize: Math.round(14 * AppTypography.scale), weight: Font.DemiBold })
        color: AppColors.brandInk
        fill: AppColors.iconBgBlue
        borderColor: AppColors.brandInk
        borderWidth: 1
    }
    // The Excel page's two actions: outlined in the Excel green, or filled with it; bold 15, corners 10,
    // keyboard focus a 3 border in the focus tone.
    readonly property VButtonLook excelOutlined: ExcelLook {
        color: AppColors.excelGreenInk
        borderColor: AppColors.excelGreenInk
        borderWidth: 1
    }
    readonly property VButtonLook excelFilled: ExcelLook {
        color: AppColors.inkOnFill
        fill: AppColors.excelGreen
    }
    // A text link, 13 semibold in the brand ink (dangerLink: the danger tone, for a removal), padded 8 by 6,
    // corners 8, the pill tone while pressed.
    readonly property VButtonLook link: LinkLook {}
    readonly property VButtonLook dangerLink: LinkLook { color: AppColors.dangerFg }
    // The metric page's text action and chip: bold 14 in the metric link ink, bare (100 by 36 at least) or
    // on the metric chip fill (76 by 34, corners 8); keyboard focus a 2 border in the focus tone.
    readonly property VButtonLook metricLink: MetricLook {
        minWidth: 100
        minHeight: 36
    }
    readonly property VButtonLook metricChip: MetricLook {
        fill: AppColors.metricChipFill
        radius: 8
        minWidth: 76
        minHeight: 34
        horizontalAlignment: Text.AlignHCenter
    }
    // A bar's mark alone, in the Icon role: a glyph given as iconName (mark, 20; boxedMark, 18) or a WsIcon
    // (iconMark, 22), in the text tone in a 40 circle (a call site may make it larger), the line tone while
    // pressed; keyboard focus a 2 border in the focus tone. boxedMark: in a 40 square of corners 8 inside a
    // line-tone border, muted while it takes no taps.
    readonly property VButtonLook mark: MarkLook {
        radius: 20
        pressFill: AppColors.line
        iconSize: 20
        icon: Component { GlyphMark {} }
    }
    readonly property VButtonLook iconMark: MarkLook {
        radius: 20
        pressFill: AppColors.line
        iconSize: 22
        icon: Component { WsIcon {} }
    }
    readonly property VButtonLook boxedMark: MarkLook {
        inactiveColor: AppColors.mutedText
        radius: 8
        borderColor: AppColors.line
        borderWidth: 1
        iconSize: 18
        icon: Component { GlyphMark {} }
    }
    // The floating "New voucher": the add mark (20) then a 15 semibold label in the surface tone on the
    // brand ink, corners 16, padded 19 by 12, darker while pressed; keyboard focus a 3 border.
    readonly property VButtonLook floating: VButtonLook {
        font: Qt.font({ family: AppTypography.family, pixelSize: Math.round(15 * AppTypography.scale), weight: Font.DemiBold })
        color: AppColors.surface
        fill: AppColors.brandInk
        pressFill: Qt.darker(AppColors.brandInk, 1.2)
        radius: 16
        padding: 19
        verticalPadding: 12
        minHeight: 0
        iconPlacement: Qt.AlignLeft
        iconSize: 20
        iconGap: 8
        focusBorderColor: AppColors.focusRing
        focusBorderWidth: 3
        icon: Component { WsIcon {} }
    }
    // A step's numbered dot in the wizard's progress: a circle (its size, fill and label colour given by
    // the call site) with its 12 semibold number centred.
    readonly property VButtonLook dot: VButtonLook {
        font: Qt.font({ family: AppTypography.family, pixelSize: Math.round(12 * AppTypography.scale), weight: Font.DemiBold })
        pill: true
        padding: 0
        verticalPadding: 0
        minHeight: 0
        labelInset: 0
    }
    // A line that opens a chooser (a ledger, a field's value): no box, the call site drawing its content
    // inside; corners 8.
    readonly property VButtonLook bare: VButtonLook {
        fill: "transparent"
        borderWidth: 0
        radius: 8
        padding: 4
        verticalPadding: 4
        minHeight: 0
        labelFills: true
        labelInset: 4
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
    }
    // A field that opens a picker: the surface inside a divider-tone border (the danger tones when the
    // value is wrong), corners 10, 46 high at least; the call site draws the value and its mark inside.
    readonly property VButtonLook pickerBox: VButtonLook {
        fill: AppColors.surface
        borderColor: AppColors.divider
        borderWidth: 1
        radius: 10
        padding: 12
        verticalPadding: 11
        minHeight: 46
    }

    // A small pill in 12 semibold spaced letters: the pill tone inside a divider-tone border under the text
    // tone (a call site may give the fill and label colour); chipChosen: the choice among pills, the
    // surface tone on the brand ink without a border.
    readonly property VButtonLook chip: ChipLook {
        color: AppColors.textPrimary
        fill: AppColors.pillBg
        borderColor: AppColors.divider
        borderWidth: 1
    }
    readonly property VButtonLook chipChosen: ChipLook {
        color: AppColors.surface
        fill: AppColors.brandInk
        borderWidth: 0
    }

    // One of two segments: 14 semibold, corners 10, 40 high at least; segment, the text tone on the surface
    // inside a divider-tone border; segmentOn, the surface tone on the brand ink.
    readonly property VButtonLook segment: SegmentLook {
        color: AppColors.textPrimary
        fill: AppColors.surface
        borderColor: AppColors.divider
    }
    readonly property VButtonLook segmentOn: SegmentLook {
        color: AppColors.surface
        fill: AppColors.brandInk
        borderColor: AppColors.brandInk
    }

    component SegmentLook: VButtonLook {
        font: Qt.font({ family: AppTypography.family, pixelSize: Math.round(14 * AppTypography.scale), weight: Font.DemiBold })
        borderWidth: 1
        radius: 10
        padding: 12
        verticalPadding: 8
        minHeight: 40
        labelFills: true
        labelInset: 8
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
    }
    component ChipLook: VButtonLook {
        font: Qt.font({ family: AppTypography.family, pixelSize: Math.round(12 * AppTypography.scale), weight: Font.DemiBold, letterSpacing: 0.4 })
        pill: true
        padding: 10
        verticalPadding: 5
        minHeight: 0
    }
    component WizardActionLook: VButtonLook {
        font: Qt.font({ family: AppTypography.family, pixelSize: Math.round(15 * AppTypography.scale), weight: Font.DemiBold })
        borderWidth: 0
        radius: 10
        padding: 12
        verticalPadding: 10
        minHeight: 44
        labelFills: true
        labelInset: 12
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
    }
    component ExcelLook: VButtonLook {
        font: Qt.font({ family: AppTypography.family, pixelSize: Math.round(15 * AppTypography.scale), weight: Font.Bold })
        fill: "transparent"
        radius: 10
        padding: 12
        verticalPadding: 10
        minHeight: 44
        labelFills: true
        labelInset: 8
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        focusBorderColor: AppColors.focusRing
        focusBorderWidth: 3
    }
    component LinkLook: VButtonLook {
        font: Qt.font({ family: AppTypography.family, pixelSize: Math.round(13 * AppTypography.scale), weight: Font.DemiBold })
        color: AppColors.brandInk
        pressFill: AppColors.pillBg
        radius: 8
        padding: 8
        verticalPadding: 6
        minHeight: 0
    }
    component MetricLook: VButtonLook {
        font: Qt.font({ family: AppTypography.family, pixelSize: Math.round(14 * AppTypography.scale), weight: Font.Bold })
        color: AppColors.metricLinkInk
        padding: 12
        verticalPadding: 8
        focusBorderColor: AppColors.focusRing
    }
    component MarkLook: VButtonLook {
        color: AppColors.textPrimary
        fill: "transparent"
        minWidth: 40
        minHeight: 40
        padding: 0
        verticalPadding: 0
        focusBorderColor: AppColors.focusRing
    }
    // A glyph drawn as an icon: its name is the glyph, its size the pixel size, centred in its square.
    component GlyphMark: VText {
        property string name
        property real size
        text: name
        font.pixelSize: size
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    component MobileLook: VButtonLook {
        font: Qt.font({ family: "Inter", pixelSize: Math.round(14 * AppTypography.scale), weight: Font.DemiBold })
        color: AppColors.textPrimary
        fill: AppColors.surface
        pressFill: AppColors.pillBg
        borderColor: AppColors.divider
        borderWidth: 1
        radius: 10
        padding: 16
        verticalPadding: 10
        minHeight: 44
        elide: Text.ElideRight
        labelInset: 4
        horizontalAlignment: Text.AlignHCenter
        labelFills: true
    }
    // The receivables overview's pill actions: the strong label in the selected ink on the selected fill, a
    // 16-px glyph 6 before it when given, 14 either side and 8 above and below in 40 at least; at half
    // strength while they take no taps.
    readonly property VButtonLook selectedPill: VButtonLook {
        font: AppTypography.style("labelStrong", AppTypography.context, undefined, undefined, undefined, Font.Normal).font
        color: AppColors.selectedInk
        fill: AppColors.selectedFill
        borderWidth: 0
        pill: true
        padding: 14
        verticalPadding: 8
        minHeight: 40
        inactiveOpacity: 0.5
        iconPlacement: Qt.AlignLeft
        iconSize: 16
        iconGap: 6
        snugLabel: true
        icon: Component {
            QbGlyph {
                property string name
                kind: name || "calendar"
            }
        }
    }
}
