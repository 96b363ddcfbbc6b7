import QtQuick
import Velmora
import Velmora.Onboarding
import Velmora.OnboardingKit

// An area chip of the modules card: a small icon tile in the area's tone on its tint, the label below.
//   area: [label, icon, tone, tint].
Rectangle {
    id: chip
    property var area: ["", "", AppColors.brand, AppColors.tourBrandTint]
    radius: 13
    color: AppColors.tourPanel
    implicitHeight: column.implicitHeight + 20
    Column {
        id: column
        x: 10
        y: 10
        width: chip.width - 20
        spacing: 6
        MobTourIconTile {
            side: 24
            radius: 8
            iconSize: 13
            icon: chip.area[1]
            iconTone: chip.area[2]
            fillTone: chip.area[3]
        }
        OnbText {
            width: parent.width
            text: chip.area[0]
            textStyle: AppTypography.text(11, { weight: 600, color: AppColors.tourInk })
            // A long label on a narrow chip at large text shrinks to fit rather than being cut.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 8
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
