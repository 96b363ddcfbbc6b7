pragma Singleton
import QtQuick
import QtQuick.Controls
import Velmora

// The voucher prompt's button looks, held once: `VButton { look: PromptLooks.sheet }`.
QtObject {
    // A text button's label at another size (before the text scale), semibold.
    function linkFont(size) { return Qt.font({ family: AppTypography.family, pixelSize: size * AppTypography.scale, weight: Font.DemiBold }) }

    // A text button in the prompt's blue (a call site may give another colour and linkFont size), grey
    // while it takes no taps: 14 semibold, wrapping, padded 4 by 8, the pill tone while pressed; keyboard
    // focus a 2 border in the focus tone.
    readonly property VButtonLook link: VButtonLook {
        font: Qt.font({ family: AppTypography.family, pixelSize: 14 * AppTypography.scale, weight: Font.DemiBold })
        color: AppColors.brandInk
        inactiveColor: AppColors.textSecondary
        pressFill: AppColors.pillBg
        radius: 8
        padding: 4
        verticalPadding: 8
        minHeight: 0
        wrap: true
        focusBorderColor: AppColors.focusRing
    }
    // A sheet's or bar's mark alone, in the Icon role: a glyph given as iconName (iconSize the call site's)
    // in the text tone in a 44 circle, the line tone while pressed; keyboard focus a 2 border.
    readonly property VButtonLook mark: VButtonLook {
        color: AppColors.textPrimary
        fill: "transparent"
        pressFill: AppColors.line
        radius: 22
        minWidth: 44
        minHeight: 44
        padding: 0
        verticalPadding: 0
        focusBorderColor: AppColors.focusRing
        icon: Component { GlyphMark {} }
    }
    // A sheet's outlined action: the brand ink, 16 bold, on the surface inside a line-tone border, corners
    // 14, 54 high at least; keyboard focus a 2 border. calendarOutlined: a small calendar before the label.
    readonly property VButtonLook sheetOutlined: OutlinedLook {}
    readonly property VButtonLook calendarOutlined: OutlinedLook {
        font: Qt.font({ family: AppTypography.family, pixelSize: 15.5 * AppTypography.scale, weight: Font.Bold })
        radius: 12
        minHeight: 50
        labelFills: false
        iconPlacement: Qt.AlignLeft
        iconGap: 8
        iconSize: 16 * AppTypography.scale
        namelessIcon: true
        icon: Component { CalendarMark {} }
    }
    // A field's box that opens a chooser: the surface inside a line-tone border, corners 10; keyboard focus
    // a 2 border; the call site draws its content inside.
    readonly property VButtonLook fieldBox: VButtonLook {
        fill: AppColors.surface
        borderColor: AppColors.line
        borderWidth: 1
        radius: 10
        padding: 0
        verticalPadding: 0
        minHeight: 0
        focusBorderColor: AppColors.focusRing
    }
    // A round microphone button (its fill the call site's, by whether it listens): a line-tone edge, fully
    // round; keyboard focus a 2 border; the call site draws the mic or the stop square inside.
    readonly property VButtonLook mic: VButtonLook {
        borderColor: AppColors.line
        borderWidth: 1
        pill: true
        padding: 0
        verticalPadding: 0
        focusBorderColor: AppColors.focusRing
    }
    // A strip's Save: white 15 bold on the brand blue, the line tone under a grey label while it takes no
    // taps, corners 10, 72 by 44 at least; keyboard focus a 2 border.
    readonly property VButtonLook stripSave: VButtonLook {
        font: Qt.font({ family: AppTypography.family, pixelSize: 15 * AppTypography.scale, weight: Font.Bold })
        color: "white"
        inactiveColor: AppColors.textSecondary
        fill: AppColors.brand
        inactiveFill: AppColors.line
        borderWidth: 0
        radius: 10
        padding: 12
        verticalPadding: 10
        minWidth: 72
        minHeight: 44
        focusBorderColor: AppColors.focusRing
    }

    // A detail row's action: 14.5 bold, wrapping, centred, corners 10, padded 14, 44 high at least;
    // keyboard focus a 2 border. rowPrimary: white on the brand blue (the line tone under a grey label
    // while it takes no taps); rowSecondary: the brand ink on the surface inside a pale-blue edge (the line
    // tone while it takes no taps), the pale blue while pressed.
    readonly property VButtonLook rowPrimary: RowLook {
        color: "white"
        fill: AppColors.brand
        inactiveFill: AppColors.line
        borderWidth: 0
    }
    readonly property VButtonLook rowSecondary: RowLook {
        color: AppColors.brandInk
        fill: AppColors.surface
        pressFill: AppColors.infoBg
        borderColor: AppColors.infoBg
        borderWidth: 1.2
    }
    // A choice among pills, 40 high at least, 14 in the label: choice, the text tone on the surface inside
    // a line-tone edge; choiceChosen, white bold on the brand blue. pair, pairChosen: the Tally names to
    // pair with, bold, the brand ink on the pale blue without an edge, or white on the brand blue.
    readonly property VButtonLook choice: PillLook {
        font: Qt.font({ family: AppTypography.family, pixelSize: 14 * AppTypography.scale })
        color: AppColors.textPrimary
        fill: AppColors.surface
        borderColor: AppColors.line
        borderWidth: 1
    }
    readonly property VButtonLook choiceChosen: PillLook {
        color: "white"
        fill: AppColors.brand
        borderColor: AppColors.line
        borderWidth: 1
    }
    readonly property VButtonLook pair: PillLook {
        color: AppColors.brandInk
        fill: AppColors.infoBg
        borderWidth: 0
    }
    readonly property VButtonLook pairChosen: PillLook {
        color: "white"
        fill: AppColors.brand
        borderWidth: 0
    }

    component RowLook: VButtonLook {
        font: Qt.font({ family: AppTypography.family, pixelSize: 14.5 * AppTypography.scale, weight: Font.Bold })
        inactiveColor: AppColors.textSecondary
        radius: 10
        padding: 14
        verticalPadding: 7
        minHeight: 44
        wrap: true
        horizontalAlignment: Text.AlignHCenter
        focusBorderColor: AppColors.focusRing
    }
    component PillLook: VButtonLook {
        font: Qt.font({ family: AppTypography.family, pixelSize: 14 * AppTypography.scale, weight: Font.Bold })
        pill: true
        padding: 14
        verticalPadding: 8
        minHeight: 40
        focusBorderColor: AppColors.focusRing
    }
    component OutlinedLook: VButtonLook {
        font: Qt.font({ family: AppTypography.family, pixelSize: 16 * AppTypography.scale, weight: Font.Bold })
        color: AppColors.brandInk
        fill: AppColors.surface
        borderColor: AppColors.line
        borderWidth: 1
        radius: 14
        padding: 12
        verticalPadding: 10
        minHeight: 54
        labelFills: true
        labelInset: 8
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        focusBorderColor: AppColors.focusRing
    }
    // A glyph drawn as an icon: its name is the glyph, its size the pixel size, centred in its square.
    component GlyphMark: VText {
        property string name
        property real size
        text: name
        font.family: "DejaVu Sans"
        font.pixelSize: size
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    // A small calendar: a frame in the given colour with its header band.
    component CalendarMark: Item {
        id: calendarMark
        property color color
        Rectangle {
            anchors.fill: parent
            radius: 3
            color: "transparent"
            border.width: 2
            border.color: calendarMark.color
            Rectangle { width: parent.width; height: parent.height * 0.32; radius: 3; color: calendarMark.color }
        }
    }
    // The full-width button at the foot of a sheet: filled blue, 54 high at least, corners of 14, a white
    // bold label centred; grey under a grey label while it takes no taps; keyboard focus rings its edge.
    readonly property VButtonLook sheet: VButtonLook {
        font: Qt.font({ family: "Inter", pixelSize: Math.round(16.5 * AppTypography.scale), weight: Font.Bold })
        color: "white"
        inactiveColor: AppColors.textSecondary
        fill: AppColors.brand
        inactiveFill: AppColors.line
        borderWidth: 0
        radius: 14
        padding: 4
        verticalPadding: 10
        minHeight: 54
        labelFills: true
        labelInset: 4
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        focusBorderColor: AppColors.focusRing
    }
    // The prompt's action buttons, 54 high at least and corners of 14, the bold label at the left: the primary
    // filled blue under a white label (grey under a grey one while it takes no taps, kept blue while busy),
    // with the arrow mark (iconName "arrow") or, busy, the spinner after the label; the secondary outlined
    // on the surface. Keyboard focus rings the edge.
    readonly property VButtonLook primary: VButtonLook {
        font: Qt.font({ family: "Inter", pixelSize: Math.round(16.5 * AppTypography.scale), weight: Font.Bold })
        color: "white"
        inactiveColor: AppColors.textSecondary
        fill: AppColors.brand
        inactiveFill: AppColors.line
        borderWidth: 0
        busyStaysLive: true
        radius: 14
        padding: 14
        labelLeft: 14
        verticalPadding: 10
        minHeight: 54
        lineAtStart: true
        snugLabel: true
        elide: Text.ElideRight
        focusBorderColor: AppColors.focusRing
        iconPlacement: Qt.AlignRight
        iconSize: 20
        iconGap: 8
        icon: Component {
            Item {
                property string name
                property color color
                VText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "→"
                    font.family: "DejaVu Sans"
                    font.pixelSize: 20 * AppTypography.scale
                    color: parent.color
                }
            }
        }
        spinnerPlacement: Qt.AlignRight
        spinnerGap: 8
        // The spinner is 18 square in a slot of 20, as the arrow's.
        spinnerSize: 20
        spinner: Component {
            Item {
                BusyIndicator {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 18
                    height: 18
                    running: visible
                }
            }
        }
    }
    readonly property VButtonLook secondary: VButtonLook {
        font: Qt.font({ family: "Inter", pixelSize: Math.round(15.5 * AppTypography.scale), weight: Font.Bold })
        color: AppColors.brandInk
        inactiveColor: AppColors.textSecondary
        fill: AppColors.surface
        borderColor: AppColors.infoBg
        inactiveBorderColor: AppColors.line
        borderWidth: 1.2
        radius: 14
        padding: 14
        labelLeft: 14
        verticalPadding: 10
        minHeight: 54
        lineAtStart: true
        snugLabel: true
        elide: Text.ElideRight
        focusBorderColor: AppColors.focusRing
        iconPlacement: Qt.AlignRight
    }
    // The after stage's outlined buttons: the label (its mark before it) centred, 15 bold in the brand ink,
    // padded 16 by 10 and 48 high at least, on the surface inside a line of 1.5 in corners of 12; the info
    // tint while pressed, keyboard focus ringing the edge.
    readonly property VButtonLook outline: VButtonLook {
        font: Qt.font({ family: "Inter", pixelSize: Math.round(15 * AppTypography.scale), weight: Font.Bold })
        color: AppColors.brandInk
        fill: AppColors.surface
        pressFill: AppColors.infoBg
        borderColor: AppColors.infoBg
        borderWidth: 1.5
        radius: 12
        padding: 16
        verticalPadding: 10
        minHeight: 48
        labelFills: true
        labelInset: 16
        horizontalAlignment: Text.AlignHCenter
        focusBorderColor: AppColors.focusRing
    }
}
