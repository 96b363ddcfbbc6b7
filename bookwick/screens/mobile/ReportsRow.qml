pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Velmora

// One row of the Reports tab: a card with the row's icon on a light tile, the title and (when there is
// one) the subtitle on a line each, cut with an ellipsis, and a chevron that always stays in sight.
Item {
    id: row
    property string title: ""
    property string subtitle: ""
    property bool hasSubtitle: false
    property string icon: ""
    property color cardColor: "white"
    property color tileColor: AppColors.reportTile
    property color iconColor: AppColors.accentBlue
    property color chevronColor: AppColors.iconGrey
    signal tapped()
    implicitHeight: Math.max(40, texts.implicitHeight) + 28

    Repeater {
        model: AppShadows.card
        Rectangle {
            required property color shadowColor
            required property real offsetY
            required property real blur
            x: -blur / 4
            y: offsetY
            width: row.width + blur / 2
            height: row.height
            radius: 14 + blur / 4
            color: shadowColor
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 14
        color: row.cardColor
        border.width: AppShadows.cardBorder.width
        border.color: AppShadows.cardBorder.color
    }
    Rectangle {
        id: tile
        objectName: "reportsRowTile"
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 40; height: 40; radius: 10
        color: row.tileColor
        Shape {
            anchors.centerIn: parent
            width: 24; height: 24
            scale: 18 / 24
            ShapePath {
                strokeColor: row.iconColor
                strokeWidth: 2
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                joinStyle: ShapePath.RoundJoin
                PathSvg { path: row.icon }
            }
        }
    }
    Column {
        id: texts
        anchors.left: tile.right
        anchors.leftMargin: 12
        anchors.right: chevron.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        VText {
            objectName: "reportsRowTitle"
            width: parent.width
            elide: Text.ElideRight
            maximumLineCount: 1
            text: row.title
            font.pixelSize: AppTypography.itemTitle.size
            font.weight: AppTypography.itemTitle.weight
        }
        VText {
            objectName: "reportsRowSubtitle"
            visible: row.hasSubtitle
            width: parent.width
            elide: Text.ElideRight
            maximumLineCount: 1
            text: row.subtitle
            color: AppColors.mutedText
            font.pixelSize: AppTypography.itemSubtitle.size
        }
    }
    Shape {
        id: chevron
        objectName: "reportsRowChevron"
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 18; height: 18
        ShapePath {
            strokeColor: row.chevronColor
            strokeWidth: 2
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: "M7 4l5 5-5 5" }
        }
    }
    VTapArea {
        id: tapArea
        objectName: "reportsRowTap"
        radius: 14
        Accessible.name: row.hasSubtitle ? row.title + ", " + row.subtitle : row.title
        onTapped: row.tapped()
    }
}
