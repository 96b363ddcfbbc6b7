pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora

// The top bar of a full-window page opened over another: a back control that closes the page, and the
// page's title. A page shows it while it stands over another page on the navigator's stack.
//   title (text, optional); dark (bool, the theme's unless told): a page with fixed colours passes its own;
//   trailingRoom: the width a control the page puts at the bar's right end takes, kept clear of the title.
// A page drawn in its own palette sets ownLook and gives its looks: fill and lineColor (the ground and the
// bottom line); backStyle (a text style: the back control's label, then a VButton at 8 from the edge) with
// backOutlined and accent (its edge and focus ring); titleStyle, titleLines, titleName; minHeight and
// titleRoom (the bar's least height, the height the title leaves); an information button at the end:
// infoTip (empty: none), infoShown, infoActive, infoName; info().
// Glyphs in place of the labelled controls: backGlyph (the area's mark, any item) shown alone, centred
// in backWidth at backInset from the start and as high as the bar (backShown, backTip: its tooltip,
// backName: its objectName, backAction: a function run in place of going back); infoGlyph the same for
// the information control, 44 wide at infoInset from the end, faded while not infoActive. titleGap: from
// the back control (or the start, without one) to the title; titleEnd: the room kept clear at the end;
// titleCentred: the title on one line centred in the bar, as wide as its text up to titleEnd from each end.
// look: a PageBarLook holding an area's values for the own look once (it sets ownLook); with its backMark the
// area's back control stands at backInset (shown while backShown; a tap runs goBack(): backAction, or
// backTapped() and, unless the look says not, going back), the title after it, and at the end the trailing
// items (trailing) and the actions: a list model of name, label and kind (kind the look's actionMark
// draws, name the action's objectName); triggered(name) when one is tapped. closes: the back control
// closes a full-screen dialog page (spoken "Close"); backSpoken: its spoken name; backIcon: the icon the
// look's back control draws; identity: who is signed in, for a look with room for it.
Rectangle {
    id: bar
    objectName: look?.barName ?? "pageBar"
    property PageBarLook look: null
    property string title: ""
    // A smaller note under the title: it wraps to a second line before it is cut with an ellipsis.
    property string note: ""
    property bool dark: AppTheme.dark
    property real trailingRoom: 0
    property bool ownLook: look !== null
    property color fill: look?.fill ?? AppColors.surfaceFor(bar.dark)
    property color lineColor: look?.lineColor ?? AppColors.lineFor(bar.dark)
    property color accent: look?.accent ?? AppColors.brandInkFor(bar.dark)
    property var backStyle: null
    property bool backOutlined: false
    property var titleStyle: look?.titleStyle ?? null
    property int titleLines: look ? 1 : 3
    property string titleName: look?.titleName ?? "pageBarTitle"
    property real minHeight: look?.minHeight ?? 56
    property real titleRoom: look?.titleRoom ?? 16
    property string infoTip: ""
    property bool infoShown: true
    property bool infoActive: true
    property string infoName: "pageBarInfo"
    property Item backGlyph: null
    property real backWidth: 44
    property real backInset: look?.backInset ?? 0
    property bool backShown: look?.backShown ?? true
    property string backTip: ""
    property string backName: look?.backName ?? "backButton"
    property var backAction: null
    property bool closes: false
    property string backSpoken: closes ? "Close" : "Back"
    property string backIcon: look?.backIcon ?? ""
    property string identity: ""
    property var actions: null
    property alias trailing: trailingSlot.data
    property Item infoGlyph: null
    property real infoInset: 0
    property real titleGap: look?.titleGap ?? 10
    property real titleStart: look?.titleStart ?? titleGap
    property real titleEnd: look?.titleEnd ?? -1
    property bool titleCentred: false
    signal info()
    signal backTapped()
    signal triggered(string name)
    readonly property real s: AppTypography.scale
    readonly property Item titleText: ownLook ? ownTitle : title
    readonly property real topPad: look?.topPad ?? 0
    readonly property bool marked: look !== null && look.backMark !== null
    readonly property bool wide: look !== null && look.wideLead !== null && look.wideFrom !== undefined && width >= look.wideFrom
    readonly property real noteHeight: noteLine.visible ? noteLine.implicitHeight : 0
    implicitHeight: marked ? Math.min(look?.maxHeight ?? Infinity,
                                      Math.max(minHeight, topPad + Math.max(markSlot.visible ? markSlot.height : 0, endRow.height,
                                                                            titleText.implicitHeight + noteHeight + titleRoom)))
                           : Math.max(minHeight, ownLook && backGlyph !== null ? 0 : (ownLook ? ownBack.implicitHeight : back.implicitHeight) + 16,
                                      titleText.implicitHeight + noteHeight + titleRoom)
    width: (look?.fillsWidth ?? false) && parent ? parent.width : implicitWidth
    color: bar.fill
    clip: (look?.clipsWrapped ?? false) && titleLines > 1
    z: look?.z ?? 0

    // Going back from the back control: the page's own action, or the signal and the navigator's back.
    function goBack() {
        if (typeof backAction === "function") { backAction(); return }
        backTapped()
        if (look?.backNavigates ?? true) Navigator.back()
    }

    Rectangle {
        objectName: "pageBarLine"
        visible: bar.look?.lineShown ?? true
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: bar.lineColor
    }

    // The label after a back mark; the bar's background while hovered, its line's tone while pressed. The
    // mark is drawn in the room the label's line keeps before it (a component made by the button could not
    // read this file's ids).
    VButton {
        id: back
        objectName: bar.ownLook ? "" : "backButton"
        visible: !bar.ownLook
        role: VButton.Text
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        text: "Back"
        font: Qt.font({ family: AppTypography.family, pixelSize: 14 * bar.s, weight: Font.DemiBold })
        color: AppColors.textPrimaryFor(bar.dark)
        hoverFill: AppColors.backgroundFor(bar.dark)
        pressFill: AppColors.lineFor(bar.dark)
        focusBorderColor: AppColors.brandInkFor(bar.dark)
        radius: 10
        padding: 12
        verticalPadding: 8
        minHeight: Math.max(40, backMark.implicitHeight + 16)
        iconPlacement: Qt.AlignLeft
        keepIconGap: true
        iconGap: backMark.implicitWidth + 6
        VText {
            id: backMark
            x: back.padding
            anchors.verticalCenter: parent.verticalCenter
            text: "‹"
            font.family: "DejaVu Sans"
            font.pixelSize: 22 * bar.s
            color: back.shownColor
        }
        onTapped: Navigator.back()
    }

    // A long title wraps to a second line before it elides; the whole of it stays in its accessible name.
    VText {
        id: title
        objectName: bar.ownLook ? "" : "pageBarTitle"
        visible: !bar.ownLook
        x: back.x + back.width + 12
        width: Math.max(0, bar.width - x - 24 - bar.trailingRoom)
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: noteLine.visible ? -noteLine.implicitHeight / 2 : 0
        text: bar.title
        font.pixelSize: 16 * bar.s
        font.weight: Font.Bold
        color: AppColors.textPrimaryFor(bar.dark)
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        maximumLineCount: 2
        Accessible.role: Accessible.Heading
        Accessible.name: bar.title
    }
    VText {
        id: noteLine
        objectName: "pageBarNote"
        visible: bar.note.length > 0
        x: bar.titleText.x
        width: bar.titleText.width
        anchors.top: bar.titleText.bottom
        text: bar.note
        font.pixelSize: 12 * bar.s
        color: AppColors.textSecondaryFor(bar.dark)
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        maximumLineCount: 2
        Accessible.name: bar.note
    }

    // The own look's controls: the back and information buttons and the title in the page's palette.
    VButton {
        id: ownBack
        objectName: bar.ownLook && bar.backGlyph === null && !bar.marked ? "backButton" : ""
        visible: bar.ownLook && bar.backGlyph === null && !bar.marked
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        role: bar.backOutlined ? VButton.Secondary : VButton.Text
        textStyle: bar.backStyle
        fill: "transparent"
        borderColor: bar.backOutlined ? bar.accent : "transparent"; borderWidth: bar.backOutlined ? 1 : 0
        radius: 8; padding: 14; labelInset: 8; verticalPadding: 8; minHeight: 40
        alignment: Qt.AlignHCenter; elide: Text.ElideRight; inactiveOpacity: 0.4; ringColor: bar.accent
        text: "‹ Back"
        tip: "Back"
        onTapped: Navigator.back()
    }
    VText {
        id: ownTitle
        objectName: bar.ownLook ? bar.titleName : ""
        visible: bar.ownLook && !bar.wide
        x: bar.titleCentred ? (bar.width - width) / 2
                            : bar.marked ? (markSlot.visible ? markSlot.x + markSlot.width + bar.titleGap : bar.titleStart)
                            : (bar.backGlyph !== null ? (glyphBack.visible ? glyphBack.x + glyphBack.width : 0) : ownBack.x + ownBack.width)
                              + bar.titleGap
        width: bar.titleCentred ? Math.min(implicitWidth, bar.width - 2 * bar.titleEnd)
                                : bar.marked ? Math.max(0, bar.width - x - bar.titleEnd - endRow.width)
                                : Math.max(0, bar.titleEnd >= 0 ? bar.width - x - bar.titleEnd : (ownInfo.visible ? ownInfo.x : bar.width - 8) - x - 8)
        horizontalAlignment: bar.titleCentred ? Text.AlignHCenter : Text.AlignLeft
        anchors.verticalCenter: bar.topPad > 0 ? undefined : parent.verticalCenter
        anchors.verticalCenterOffset: noteLine.visible ? -noteLine.implicitHeight / 2 : 0
        y: bar.topPad + (bar.height - bar.topPad - height) / 2 + anchors.verticalCenterOffset
        text: bar.title
        font: bar.titleStyle ? bar.titleStyle.font : title.font
        color: bar.titleStyle ? bar.titleStyle.color : title.color
        wrapMode: bar.titleCentred || (bar.titleLines <= 1 && !(bar.look?.wrapsOneLine ?? true)) ? Text.NoWrap : Text.Wrap
        elide: Text.ElideRight
        maximumLineCount: bar.titleLines
    }
    VButton {
        id: ownInfo
        objectName: bar.ownLook && bar.infoGlyph === null ? bar.infoName : ""
        visible: bar.ownLook && bar.infoTip !== "" && bar.infoShown && bar.infoGlyph === null
        x: bar.width - width - 8
        anchors.verticalCenter: parent.verticalCenter
        width: 44
        role: VButton.Secondary
        textStyle: bar.backStyle
        fill: "transparent"
        borderColor: bar.accent; borderWidth: 1
        radius: 8; padding: 14; labelInset: 8; verticalPadding: 8; minHeight: 40
        alignment: Qt.AlignHCenter; elide: Text.ElideRight; inactiveOpacity: 0.4; ringColor: bar.accent
        text: "i"
        tip: bar.infoTip
        active: bar.infoActive
        onTapped: bar.info()
    }
    Item {
        id: glyphBack
        objectName: bar.ownLook && bar.backGlyph !== null ? bar.backName : ""
        visible: bar.ownLook && bar.backGlyph !== null && bar.backShown
        x: bar.backInset
        width: visible ? bar.backWidth : 0
        height: bar.height
        Item {
            id: backMarkSlot
            anchors.centerIn: parent
            width: bar.backGlyph ? bar.backGlyph.width : 0
            height: bar.backGlyph ? bar.backGlyph.height : 0
        }
        HoverHandler { id: backHover; enabled: bar.backTip !== "" }
        VToolTip { text: bar.backTip; visible: backHover.hovered && bar.backTip !== "" }
        VTapArea {
            Accessible.name: "Back"
            onTapped: typeof bar.backAction === "function" ? bar.backAction() : Navigator.back()
        }
    }
    Item {
        objectName: bar.ownLook && bar.infoGlyph !== null ? bar.infoName : ""
        visible: bar.ownLook && bar.infoGlyph !== null && bar.infoShown
        enabled: bar.infoActive
        opacity: enabled ? 1 : 0.4
        anchors.right: parent.right
        anchors.rightMargin: bar.infoInset
        width: 44
        height: bar.height
        Item {
            id: infoMarkSlot
            anchors.centerIn: parent
            width: bar.infoGlyph ? bar.infoGlyph.width : 0
            height: bar.infoGlyph ? bar.infoGlyph.height : 0
        }
        HoverHandler { id: infoHover }
        VToolTip { text: bar.infoTip; visible: infoHover.hovered }
        VTapArea {
            enabled: parent.enabled
            Accessible.name: bar.infoTip
            onTapped: bar.info()
        }
    }
    // The look's back control, its wide lead and the end's trailing items and actions.
    Item {
        id: markSlot
        visible: bar.marked && bar.backShown
        x: bar.backInset
        width: markItem ? markItem.width : 0
        height: markItem ? markItem.height : 0
        anchors.verticalCenter: bar.topPad > 0 ? undefined : parent.verticalCenter
        y: bar.topPad + (bar.height - bar.topPad - height) / 2
        property Item markItem: null
    }
    Item {
        id: wideSlot
        visible: bar.wide
        x: ownTitle.x
        width: Math.max(0, bar.width - x - bar.titleEnd - endRow.width)
        height: bar.height
        property Item leadItem: null
    }
    Row {
        id: endRow
        x: bar.width - width - (bar.look?.endInset ?? 8)
        anchors.verticalCenter: bar.topPad > 0 ? undefined : parent.verticalCenter
        y: bar.topPad + (bar.height - bar.topPad - height) / 2
        Item {
            id: trailingSlot
            objectName: bar.look?.trailingName ?? "pageBarTrailing"
            width: childrenRect.width
            height: childrenRect.height
        }
        Repeater {
            model: bar.actions
            Item {
                id: action
                required property string name
                required property string label
                required property string kind
                objectName: name
                width: 44
                height: 44
                Item {
                    id: actionMarkSlot
                    anchors.centerIn: parent
                    width: markItem ? markItem.width : 0
                    height: markItem ? markItem.height : 0
                    property Item markItem: null
                    Component.onCompleted: if (bar.look?.actionMark)
                        markItem = bar.look.actionMark.createObject(actionMarkSlot, { bar: bar, kind: Qt.binding(() => action.kind) })
                }
                VToolTip { text: action.label; visible: actionHover.hovered; delay: 500 }
                HoverHandler { id: actionHover }
                VTapArea { Accessible.name: action.label; onTapped: bar.triggered(action.name) }
            }
        }
    }
    function makeLookItems() {
        if (markSlot.markItem) { markSlot.markItem.destroy(); markSlot.markItem = null }
        if (wideSlot.leadItem) { wideSlot.leadItem.destroy(); wideSlot.leadItem = null }
        if (look?.backMark) markSlot.markItem = look.backMark.createObject(markSlot, { bar: bar })
        if (look?.wideLead) wideSlot.leadItem = look.wideLead.createObject(wideSlot, { bar: bar })
    }
    property bool made: false
    onLookChanged: if (made) makeLookItems()

    // The area's marks are its own items, made where the page is; the bar only places them.
    function placeMarks() {
        if (backGlyph) { backGlyph.parent = backMarkSlot; backGlyph.x = 0; backGlyph.y = 0 }
        if (infoGlyph) { infoGlyph.parent = infoMarkSlot; infoGlyph.x = 0; infoGlyph.y = 0 }
    }
    onBackGlyphChanged: placeMarks()
    onInfoGlyphChanged: placeMarks()
    Component.onCompleted: { placeMarks(); made = true; makeLookItems() }
}
