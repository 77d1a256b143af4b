// The symmetry by numbers: kind, copies, angle, centre, the axes' switches,
// centring and restore.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup
import Tamborelle as Pages

Pane {
    id: root
    required property Pages.SymmetrySettingsPopup page
    objectName: "SymmetrySettingsPopup"
    width: 320
    height: root.page.PopupBorder.height
    padding: 0
    TContainer {
        el: root.page.PopupBorder
        width: 320
        height: root.page.PopupBorder.height
        ScrollView {
            width: 320
            height: root.page.PopupBorder.height
            clip: true
            TContainer {
                el: root.page.ContentPanel
                x: 12
                width: 296
                spacing: 8
                Label {
                    text: root.page.TitleCaption
                    font.bold: true
                    font.pixelSize: 16
                }
                Flow {
                    width: 290
                    spacing: 4
                    Row {
                        spacing: 4
                        TText {
                            el: root.page.HorizontalIcon
                            font.pixelSize: 22
                        }
                        TButton {
                            el: root.page.HorizontalButton
                        }
                    }
                    Row {
                        spacing: 4
                        TText {
                            el: root.page.VerticalIcon
                            font.pixelSize: 22
                        }
                        TButton {
                            el: root.page.VerticalButton
                        }
                    }
                    Row {
                        spacing: 4
                        TText {
                            el: root.page.MirrorBothIcon
                            font.pixelSize: 22
                        }
                        TButton {
                            el: root.page.MirrorBothButton
                        }
                    }
                    Row {
                        spacing: 4
                        TText {
                            el: root.page.RotationalIcon
                            font.pixelSize: 22
                        }
                        TButton {
                            el: root.page.RotationalButton
                        }
                    }
                    Row {
                        spacing: 4
                        TText {
                            el: root.page.SnowflakeIcon
                            font.pixelSize: 22
                        }
                        TButton {
                            el: root.page.SnowflakeButton
                        }
                    }
                }
                TContainer {
                    el: root.page.SymmetryCountRow
                    Label {
                        text: root.page.CountCaption
                    }
                    Row {
                        spacing: 6
                        TSlider {
                            el: root.page.CountSlider
                            width: 180
                        }
                        TNumberBox {
                            el: root.page.CountNumberBox
                            width: 96
                        }
                    }
                }
                Label {
                    text: root.page.AngleCaption
                }
                Row {
                    spacing: 6
                    TSlider {
                        el: root.page.AngleSlider
                        width: 180
                    }
                    TNumberBox {
                        el: root.page.AngleNumberBox
                        width: 96
                    }
                }
                Label {
                    text: root.page.CenterXCaption
                }
                Row {
                    spacing: 6
                    TSlider {
                        el: root.page.CenterXSlider
                        width: 180
                    }
                    TNumberBox {
                        el: root.page.CenterXNumberBox
                        width: 96
                    }
                }
                Label {
                    text: root.page.CenterYCaption
                }
                Row {
                    spacing: 6
                    TSlider {
                        el: root.page.CenterYSlider
                        width: 180
                    }
                    TNumberBox {
                        el: root.page.CenterYNumberBox
                        width: 96
                    }
                }
                Flow {
                    width: 290
                    spacing: 4
                    Row {
                        spacing: 4
                        TText {
                            el: root.page.VisibilityIcon
                            font.pixelSize: 22
                        }
                        TButton {
                            el: root.page.VisibilityButton
                        }
                    }
                    Row {
                        spacing: 4
                        TText {
                            el: root.page.LockIcon
                            font.pixelSize: 22
                        }
                        TButton {
                            el: root.page.LockButton
                        }
                    }
                    Row {
                        spacing: 4
                        TText {
                            el: root.page.ClipIcon
                            font.pixelSize: 22
                        }
                        TButton {
                            el: root.page.ClipButton
                        }
                    }
                }
                Row {
                    spacing: 6
                    TButton {
                        el: root.page.SymmetryResetButton
                    }
                    TButton {
                        el: root.page.SymmetryRestoreButton
                    }
                }
            }
        }
    }
}
