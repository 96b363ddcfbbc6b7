pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared
import Velmora.SalesMap

// The vector map of sales by place: the outlines and dots painted in C++, the dot tap areas and label chips
// over them, the control column and the caption bar. It only lays out and forwards input to its state.
//   map: the FinalSalesGeographyMapState of the place view; tones: a page's own light colours (page, card,
//   border, ink, muted, accent), else the theme's.
Rectangle {
    id: root
    property var map: null
    property var tones: null
    readonly property var t: tones ? tones : AppColors
    readonly property color pageColor: t.page  // the tones may give texts
    objectName: "sales-geography-map"
    width: parent ? parent.width : 360
    height: map ? map.mapHeight : 300
    implicitWidth: 360
    implicitHeight: height
    radius: 16
    color: root.t.page
    clip: true
    layer.enabled: true

    onWidthChanged: if (map) map.layout(width, height)
    onHeightChanged: if (map) map.layout(width, height)
    Component.onCompleted: if (map) map.layout(width, height)

    // The painted scene, taking no pointer input itself; the gestures over the whole view.
    SalesRegionsPainter {
        objectName: "sales-geography-map-gestures"
        anchors.fill: parent
        map: root.map
        dark: root.tones ? false : AppTypography.isDark
    }
    SalesMapAnchorsPainter { anchors.fill: parent; map: root.map }
    // While the place view reads, the state ignores the touches (no binding here: a keystroke would redraw the map).
    Item {
        id: gestures
        anchors.fill: parent
        property real lastScale: 1
        PinchHandler {
            id: pinch
            target: null
            onActiveChanged: {
                if (active) root.map.gestureStart(centroid.position.x, centroid.position.y)
                else root.map.gestureEnd()
            }
            onActiveScaleChanged: if (active) root.map.gestureUpdate(activeScale, centroid.position.x, centroid.position.y)
            onCentroidChanged: if (active) root.map.gestureUpdate(activeScale, centroid.position.x, centroid.position.y)
        }
        DragHandler {
            id: drag
            target: null
            onActiveChanged: {
                if (active) root.map.gestureStart(centroid.pressPosition.x, centroid.pressPosition.y)
                else root.map.gestureEnd()
            }
            onCentroidChanged: if (active) root.map.gestureUpdate(1, centroid.position.x, centroid.position.y)
        }
        WheelHandler {
            target: null
            onWheel: (event) => {
                root.map.wheel(-event.angleDelta.x / 1.2, -event.angleDelta.y / 1.2, (event.modifiers & Qt.ShiftModifier) !== 0)
                event.accepted = true
            }
        }
    }
    // The dots' tap areas.
    Repeater {
        model: root.map ? root.map.dots : null
        delegate: Item {
            id: itemDelegate
            required property string key
            required property string label
            required property real px
            required property real py
            required property bool selected
            required property int index
            objectName: "sales-map-dot-" + key
            x: px - 22; y: py - 22
            width: 44; height: 44
            visible: !selected
            Accessible.role: Accessible.Button
            Accessible.name: label
            VTapArea { onTapped: root.map.openDot(itemDelegate.index) }
        }
    }
    // The label chips.
    Repeater {
        model: root.map ? root.map.chips : null
        delegate: Rectangle {
            id: chip
            required property string key
            required property string label
            required property real px
            required property real py
            required property real w
            required property real h
            required property bool tappable
            required property int index
            objectName: "sales-map-place-" + key
            x: px; y: py
            width: w; height: h
            radius: 12
            color: root.t.card
            border.color: root.t.border
            Accessible.role: chip.tappable ? Accessible.Button : Accessible.StaticText
            Accessible.name: chip.label
            VText {
                anchors.fill: parent
                anchors.leftMargin: 10; anchors.rightMargin: 10; anchors.topMargin: 8; anchors.bottomMargin: 8
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                text: chip.label
                color: root.t.ink
                font.pixelSize: 12.5 * AppTypography.scale
                font.weight: Font.Bold
            }
            VTapArea { enabled: chip.tappable; onTapped: root.map.openChip(chip.index) }
        }
    }
    // The control column.
    Rectangle {
        anchors.top: parent.top; anchors.right: parent.right
        anchors.margins: 8
        width: 44
        height: controls.implicitHeight
        radius: 12
        color: root.t.card
        border.color: root.t.border
        Column {
            id: controls
            VButton { role: VButton.Secondary; look: mapLook; objectName: "sales-map-zoom-in"; text: "+"; tip: "Zoom in"; onTapped: root.map.zoomIn() }
            VButton { role: VButton.Secondary; look: mapLook; objectName: "sales-map-zoom-out"; text: "−"; tip: "Zoom out"; onTapped: root.map.zoomOut() }
            VButton { role: VButton.Secondary; look: mapLook; objectName: "sales-map-fit"; text: "◎"; tip: "Fit selected place"; onTapped: root.map.fit() }
            VButton { role: VButton.Secondary; look: mapLook; objectName: "sales-map-about"; text: "i"; tip: "About this map"; onTapped: aboutSheet.open() }
        }
    }
    // The caption bar.
    Rectangle {
        anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom
        anchors.margins: 8
        height: Math.max(32, captionRow.implicitHeight + 8)
        radius: 10
        color: Qt.rgba(root.pageColor.r, root.pageColor.g, root.pageColor.b, 0.96)
        Row {
            id: captionRow
            x: 10
            width: parent.width - 20
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            VText {
                objectName: "sales-map-caption"
                width: parent.width - (worldButton.visible ? worldButton.width + 8 : 0)
                anchors.verticalCenter: parent.verticalCenter
                wrapMode: Text.Wrap
                text: root.map ? root.map.caption : ""
                color: root.t.muted
                font.pixelSize: 12 * AppTypography.scale
            }
            Item {
                id: worldButton
                objectName: "sales-map-world"
                visible: root.map ? root.map.showWorld : false
                width: worldText.implicitWidth + 16
                height: 32
                anchors.verticalCenter: parent.verticalCenter
                Accessible.role: Accessible.Button
                Accessible.name: "World"
                VText { id: worldText; anchors.centerIn: parent; text: "World"; color: root.t.accent; font.pixelSize: 13 * AppTypography.scale; font.weight: Font.Bold }
                VTapArea { onTapped: root.map.world() }
            }
        }
    }
    BottomSheet {
        id: aboutSheet
        objectName: "sales-map-about-sheet"
        parent: Overlay.overlay
        sheetColor: root.t.card
        edgeColor: root.t.border
        dragHandle: true
        contentItem: Column {
            leftPadding: 16
            rightPadding: 16
            topPadding: 4
            bottomPadding: 24
            spacing: 8
            InfoSheetClose { x: parent.width - parent.rightPadding - width }
            VText {
                objectName: "sales-map-about-text"
                width: parent.width - parent.leftPadding - parent.rightPadding
                wrapMode: Text.Wrap
                text: root.map ? root.map.info : ""
                color: root.t.muted
                font.pixelSize: 12 * AppTypography.scale
            }
        }
    }

    // The map's glyph buttons: 44 square, the glyph centred at 18 bold in the map's ink.
    VButtonLook {
        id: mapLook
        font: Qt.font({ family: "Inter", pixelSize: Math.round(18 * AppTypography.scale), weight: Font.Bold })
        color: root.t.ink
        fill: "transparent"
        borderWidth: 0
        radius: 0
        padding: 0
        verticalPadding: 0
        minWidth: 44
        maxWidth: 44
        minHeight: 44
    }
}
