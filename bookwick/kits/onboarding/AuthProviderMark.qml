import QtQuick
import QtQuick.Shapes
import Velmora

// A sign-in provider's mark in an 18 by 18 box: Google's four-colour "G" or the rounded apple.
//   provider: "google" or "apple".
Item {
    id: mark
    objectName: "authProviderMark"
    property string provider: "google"
    implicitWidth: 18
    implicitHeight: 18
    layer.enabled: GraphicsInfo.api === GraphicsInfo.Software

    // The "G": four arcs of one ring and the bar, each in its own colour.
    Shape {
        visible: mark.provider === "google"
        anchors.fill: parent
        scale: mark.width / 24
        transformOrigin: Item.TopLeft
        ShapePath {
            strokeColor: AppColors.providerMarkRed; strokeWidth: 4; fillColor: "transparent"; capStyle: ShapePath.FlatCap
            PathAngleArc { centerX: 12; centerY: 12; radiusX: 8.5; radiusY: 8.5; startAngle: -140; sweepAngle: 95 }
        }
        ShapePath {
            strokeColor: AppColors.providerMarkYellow; strokeWidth: 4; fillColor: "transparent"; capStyle: ShapePath.FlatCap
            PathAngleArc { centerX: 12; centerY: 12; radiusX: 8.5; radiusY: 8.5; startAngle: 145; sweepAngle: 75 }
        }
        ShapePath {
            strokeColor: AppColors.providerMarkGreen; strokeWidth: 4; fillColor: "transparent"; capStyle: ShapePath.FlatCap
            PathAngleArc { centerX: 12; centerY: 12; radiusX: 8.5; radiusY: 8.5; startAngle: 40; sweepAngle: 105 }
        }
        ShapePath {
            strokeColor: AppColors.providerMarkBlue; strokeWidth: 4; fillColor: "transparent"; capStyle: ShapePath.FlatCap
            PathAngleArc { centerX: 12; centerY: 12; radiusX: 8.5; radiusY: 8.5; startAngle: 0; sweepAngle: 40 }
        }
        ShapePath {
            strokeColor: "transparent"; fillColor: AppColors.providerMarkBlue
            startX: 12; startY: 10
            PathLine { x: 20.6; y: 10 }
            PathLine { x: 20.6; y: 14 }
            PathLine { x: 12; y: 14 }
            PathLine { x: 12; y: 10 }
        }
    }
    // The apple: a rounded body, the bite and the leaf, in the text colour.
    Shape {
        visible: mark.provider !== "google"
        anchors.fill: parent
        scale: mark.width / 24
        transformOrigin: Item.TopLeft
        ShapePath {
            strokeColor: "transparent"
            fillColor: AppColors.textPrimary
            startX: 12; startY: 7.6
            PathCubic { x: 4; y: 10.5; control1X: 9.5; control1Y: 5.8; control2X: 4.6; control2Y: 6.6 }
            PathCubic { x: 9; y: 21.5; control1X: 3.4; control1Y: 14.8; control2X: 6.2; control2Y: 21.5 }
            PathCubic { x: 12; y: 20.6; control1X: 10.3; control1Y: 21.5; control2X: 10.8; control2Y: 20.6 }
            PathCubic { x: 15; y: 21.5; control1X: 13.2; control1Y: 20.6; control2X: 13.7; control2Y: 21.5 }
            PathCubic { x: 20.2; y: 15.6; control1X: 17.4; control1Y: 21.5; control2X: 19.4; control2Y: 18 }
            PathCubic { x: 18.6; y: 9.1; control1X: 17.8; control1Y: 14.4; control2X: 17.6; control2Y: 10.6 }
            PathCubic { x: 12; y: 7.6; control1X: 16.8; control1Y: 6.5; control2X: 14; control2Y: 6.6 }
        }
        ShapePath {
            strokeColor: "transparent"
            fillColor: AppColors.textPrimary
            startX: 12.2; startY: 6.6
            PathCubic { x: 15.6; y: 2.5; control1X: 12.1; control1Y: 4.6; control2X: 13.6; control2Y: 2.7 }
            PathCubic { x: 12.2; y: 6.6; control1X: 15.8; control1Y: 4.6; control2X: 14.2; control2Y: 6.5 }
        }
    }
}
