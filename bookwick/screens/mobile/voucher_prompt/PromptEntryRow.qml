import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.VoucherPrompt

// One row of an entry card, drawn by its kind: the head line, an eyebrow, a divider, a label with its value,
// a pick field, the "Or did you mean" row under one, or a plain row with a caption and a figure.
Rectangle {
    id: cell
    required property var entry
    property bool busy: false
    // The entry view's owner, for the head line's layout rule.
    property var owner: null
    signal tapped()
    signal typeTapped()
    readonly property real s: AppTypography.scale
    readonly property int kind: entry.kind
    readonly property bool acts: entry.action !== ""
    objectName: "entry." + entry.rowKey
    height: !visible ? 0
          : kind === PromptRowKind.Divider ? 21
          : kind === PromptRowKind.Eyebrow ? eyebrowText.implicitHeight + 10
          : kind === PromptRowKind.Alt ? Math.max(48, altText.implicitHeight + 16)
          : kind === PromptRowKind.Sub ? Math.max(30, body.implicitHeight + 8)
          : kind === PromptRowKind.Note ? body.implicitHeight + 4
          : kind === PromptRowKind.Balance ? Math.max(entry.action === "balanceInfo" ? 44 : 0, body.implicitHeight + 6)
          : kind === PromptRowKind.Meta ? metaBox.height
          : Math.max(kind === PromptRowKind.Pick ? 52 : entry.action === "ledgers" ? 56 : 44, body.implicitHeight + 14)
    radius: entry.rowKey.startsWith("draft.gap") ? 0 : 10
    // A header that opens and closes rows under it (the GST block, the ledgers card).
    readonly property bool toggles: entry.action === "gst" || entry.action === "ledgers"
    color: entry.tone === "warn" ? AppColors.warningBg : (acts && area.pressed ? AppColors.line : "transparent")

    // The glow after a change, faded in and out over 350 ms.
    Rectangle {
        anchors.fill: parent
        radius: parent.radius
        color: AppColors.infoBg
        opacity: cell.entry.glow ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 350; easing.type: Easing.OutCubic } }
    }

    Rectangle {
        visible: cell.kind === PromptRowKind.Divider
        x: 14
        width: parent.width - 28
        anchors.verticalCenter: parent.verticalCenter
        height: 1
        color: AppColors.line
    }
    VText {
        id: eyebrowText
        visible: cell.kind === PromptRowKind.Eyebrow
        x: 14
        y: 6
        width: parent.width - 28
        elide: Text.ElideRight
        text: cell.kind === PromptRowKind.Eyebrow ? cell.entry.text : ""
        font.pixelSize: 12 * cell.s
        font.weight: Font.Bold
        font.letterSpacing: 0.8
        color: cell.entry.tone === "warn" ? AppColors.warningFg : AppColors.textSecondary
    }

    // The "Or did you mean" row.
    VText {
        id: altText
        visible: cell.kind === PromptRowKind.Alt
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 28 - useIt.width - 8
        wrapMode: Text.Wrap
        text: cell.kind === PromptRowKind.Alt ? cell.entry.text : ""
        font.pixelSize: 14 * cell.s
        color: AppColors.textBody
    }
    VButton {
        id: useIt
        objectName: cell.entry.rowKey
        visible: cell.kind === PromptRowKind.Alt
        look: PromptLooks.secondary
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        implicitHeight: 40
        text: cell.entry.figure
        active: !cell.busy
        onTapped: cell.tapped()
    }

    Column {
        id: body
        visible: cell.kind !== PromptRowKind.Divider && cell.kind !== PromptRowKind.Eyebrow && cell.kind !== PromptRowKind.Alt && cell.kind !== PromptRowKind.Meta
        x: cell.kind === PromptRowKind.Sub ? 28 : 14
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - x - 14 - (figure.visible ? figure.width + 10 : 0) - (chevron.visible ? chevron.width + 6 : 0)
               - (cell.kind === PromptRowKind.Balance ? 50 : 0)
        spacing: 1
        VText {
            visible: text !== "" && cell.kind !== PromptRowKind.Meta && cell.kind !== PromptRowKind.Line
            width: parent.width
            elide: Text.ElideRight
            text: cell.entry.caption
            font.pixelSize: 12 * cell.s
            font.weight: Font.Bold
            color: AppColors.textSecondary
        }
        VText {
            id: mainText
            width: parent.width
            wrapMode: cell.kind === PromptRowKind.Hero ? Text.NoWrap : Text.Wrap
            text: cell.kind === PromptRowKind.Meta ? cell.entry.caption : cell.kind === PromptRowKind.Add ? "+  " + cell.entry.text : cell.entry.text
            fontSizeMode: cell.kind === PromptRowKind.Hero ? Text.HorizontalFit : Text.FixedSize
            minimumPixelSize: 14
            font.pixelSize: (cell.kind === PromptRowKind.Hero && cell.entry.tone === "" ? 34 : cell.kind === PromptRowKind.Pick ? (cell.entry.value === "small" ? 15.5
                                                      : cell.entry.card.endsWith("bill") && cell.entry.rowKey.endsWith("pick.party") ? 20 : 16.5)
                             : cell.kind === PromptRowKind.Sub ? 14
                             : cell.kind === PromptRowKind.Note ? 13
                             : cell.kind === PromptRowKind.Balance ? (cell.entry.strong ? 15.5 : cell.entry.tone === "muted" ? 12.5 : 14)
                             : cell.kind === PromptRowKind.Meta ? 14.5
                             : cell.entry.strong ? 16.5 : cell.entry.tone === "" || cell.kind === PromptRowKind.Line ? 15 : 13.5) * cell.s
            font.weight: cell.kind === PromptRowKind.Add ? Font.DemiBold : cell.kind === PromptRowKind.Sub ? Font.Normal : cell.kind === PromptRowKind.Pick || cell.kind === PromptRowKind.Hero || cell.entry.strong ? Font.ExtraBold
                       : cell.kind === PromptRowKind.Meta ? Font.Bold : Font.Normal
            color: cell.kind === PromptRowKind.Line ? AppColors.textSecondary
                 : cell.entry.tone === "was" ? AppColors.infoFg
                 : cell.kind === PromptRowKind.Add || cell.entry.tone === "accent" ? AppColors.brandInk
                 : cell.entry.tone === "danger" ? AppColors.dangerFg
                 : cell.entry.tone === "muted" ? AppColors.textSecondary
                 : cell.entry.tone === "warn" ? AppColors.warningFg : AppColors.textPrimary
        }
        VText {
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: cell.entry.sub
            font.pixelSize: 13 * cell.s
            color: AppColors.textSecondary
        }
    }
    Button {
        id: balanceInfo
        objectName: "entry.balance.info"
        visible: cell.kind === PromptRowKind.Balance && cell.entry.action === "balanceInfo"
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.top: parent.top
        text: "ⓘ"
        enabled: !cell.busy
        contentItem: VText {
            text: balanceInfo.text
            font.family: "DejaVu Sans"
            font.pixelSize: 18 * cell.s
            color: AppColors.brandInk
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            implicitWidth: 44
            implicitHeight: 44
            radius: 22
            color: balanceInfo.down ? AppColors.line : "transparent"
            border.width: balanceInfo.visualFocus ? 2 : 0
            border.color: AppColors.focusRing
        }
        Accessible.name: cell.entry.value
        VToolTip { text: cell.entry.value; visible: balanceInfo.hovered; delay: 500 }
        onClicked: cell.tapped()
    }
    VText {
        id: figure
        visible: text !== "" && cell.kind !== PromptRowKind.Divider && cell.kind !== PromptRowKind.Eyebrow && cell.kind !== PromptRowKind.Alt && cell.kind !== PromptRowKind.Meta
        anchors.right: chevron.visible ? chevron.left : parent.right
        anchors.rightMargin: chevron.visible ? 6 : 14
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, cell.kind === PromptRowKind.Line ? cell.width - 28 - Math.min(170, body.implicitWidth) - 12
                                                           : cell.width * 0.5)
        horizontalAlignment: Text.AlignRight
        elide: Text.ElideRight
        text: cell.entry.figure
        font.pixelSize: (cell.entry.strong ? 18 : cell.kind === PromptRowKind.Meta || cell.kind === PromptRowKind.Sub ? 14.5 : 15) * cell.s
        font.weight: cell.kind === PromptRowKind.Meta ? Font.DemiBold : cell.kind === PromptRowKind.Sub ? Font.Normal : Font.ExtraBold
        color: cell.entry.tone === "accent" || cell.kind === PromptRowKind.Meta ? AppColors.brandInk : AppColors.textPrimary
    }
    VText {
        objectName: "entry." + cell.entry.rowKey + ".figureNote"
        visible: text !== ""
        anchors.right: figure.right
        anchors.top: figure.bottom
        text: cell.entry.figureNote
        font.pixelSize: 12 * cell.s
        color: AppColors.textSecondary
    }
    VText {
        id: chevron
        visible: cell.acts && cell.kind !== PromptRowKind.Alt && cell.kind !== PromptRowKind.Add && cell.kind !== PromptRowKind.Meta && cell.kind !== PromptRowKind.Balance
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: cell.toggles ? (cell.entry.value === "open" ? "▴" : "▾") : "›"
        font.family: "DejaVu Sans"
        font.pixelSize: 20 * cell.s
        color: cell.entry.tone === "warn" ? AppColors.warningFg : AppColors.textSecondary
    }
    MouseArea {
        id: area
        enabled: cell.acts && cell.kind !== PromptRowKind.Alt && !cell.busy
        anchors.fill: parent
        onClicked: cell.tapped()
    }
    // The head line: the date, then the type with its "Usual" chip; the type goes under the date when the
    // line is narrow or the two do not fit. A tap on the type does the type's own action, elsewhere the date's.
    Item {
        id: metaBox
        visible: cell.kind === PromptRowKind.Meta
        x: 14
        width: parent.width - 28
        readonly property bool hasType: cell.kind === PromptRowKind.Meta && cell.entry.caption !== ""
        readonly property bool stacked: hasType && cell.owner !== null
                                        && cell.owner.metaStacked(width, cell.s, dateMetrics.advanceWidth,
                                                                  typeMetrics.advanceWidth, cell.entry.usual)
        height: stacked ? 84 : 44
        TextMetrics { id: dateMetrics; font.pixelSize: 15 * cell.s; font.weight: Font.Bold; text: cell.kind === PromptRowKind.Meta ? cell.entry.figure : "" }
        TextMetrics { id: typeMetrics; font.pixelSize: 15 * cell.s; font.weight: Font.Bold; text: cell.kind === PromptRowKind.Meta ? cell.entry.caption : "" }
        Row {
            id: datePart
            objectName: "entry." + cell.entry.rowKey + ".datePart"
            height: 44
            spacing: 6
            // A small calendar: the page with its binding bar.
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 16 * cell.s
                height: 15 * cell.s
                radius: 2
                color: "transparent"
                border.width: 1.5
                border.color: AppColors.textSecondary
                Rectangle { width: parent.width; height: 4 * cell.s; radius: 2; color: AppColors.textSecondary }
            }
            VText {
                anchors.verticalCenter: parent.verticalCenter
                text: cell.kind === PromptRowKind.Meta ? cell.entry.figure : ""
                font.pixelSize: 15 * cell.s
                font.weight: Font.Bold
                color: AppColors.textPrimary
            }
            VText {
                visible: cell.acts
                anchors.verticalCenter: parent.verticalCenter
                text: "›"
                font.family: "DejaVu Sans"
                font.pixelSize: 18 * cell.s
                color: AppColors.textSecondary
            }
        }
        VText {
            id: metaDot
            visible: metaBox.hasType && !metaBox.stacked
            x: datePart.width
            height: 44
            verticalAlignment: Text.AlignVCenter
            text: " · "
            font.pixelSize: 15 * cell.s
            color: AppColors.textSecondary
        }
        Row {
            id: typePart
            objectName: "entry." + cell.entry.rowKey + ".typePart"
            visible: metaBox.hasType
            x: metaBox.stacked ? 0 : metaDot.x + metaDot.implicitWidth
            y: metaBox.stacked ? 40 : 0
            height: 44
            spacing: 6
            VText {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, metaBox.width - typePart.x - 90 * cell.s)
                elide: Text.ElideRight
                text: cell.kind === PromptRowKind.Meta ? cell.entry.caption : ""
                font.pixelSize: 15 * cell.s
                font.weight: Font.Bold
                color: AppColors.brandInk
            }
            VText {
                visible: cell.entry.typeAction !== ""
                anchors.verticalCenter: parent.verticalCenter
                text: "›"
                font.family: "DejaVu Sans"
                font.pixelSize: 18 * cell.s
                color: AppColors.textSecondary
            }
            Rectangle {
                objectName: "entry.type.usual"
                visible: cell.entry.usual === true
                anchors.verticalCenter: parent.verticalCenter
                width: usualText.implicitWidth + 16
                height: usualText.implicitHeight + 6
                radius: height / 2
                color: AppColors.infoBg
                VText {
                    id: usualText
                    anchors.centerIn: parent
                    text: "Usual"
                    font.pixelSize: 12 * cell.s
                    font.weight: Font.Bold
                    color: AppColors.infoFg
                }
            }
        }
        MouseArea {
            objectName: "entry." + cell.entry.rowKey + ".type"
            visible: metaBox.hasType && cell.entry.typeAction !== ""
            enabled: visible && !cell.busy
            x: typePart.x
            y: typePart.y
            width: typePart.width
            height: typePart.height
            onClicked: cell.typeTapped()
        }
    }
}
