import QtQuick
import Velmora
import Velmora.Report

// A detail card holding one centred row: the label in the accent colour and a down arrow. A tap reports.
StockDetailCard {
    id: more
    property string label
    signal tapped()
    padY: 12
    Item {
        width: parent.width
        implicitHeight: Math.max(moreText.implicitHeight, 24)
        Row {
            anchors.centerIn: parent
            spacing: 6
            StyledText { id: moreText; role: "reportAction"; tint: AppColors.accent; text: more.label }
            OnbGlyph { anchors.verticalCenter: parent.verticalCenter; kind: "chevronDown"; width: 12; height: 12; color: AppColors.accent }
        }
        VTapArea { Accessible.name: more.label; onTapped: more.tapped() }
    }
}
