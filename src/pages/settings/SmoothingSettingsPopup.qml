// Stroke smoothing: the switch, then the stabilizer list and the rows of the
// chosen stabilizer (strength, speed with the slow and fast choice, pressure,
// the averaging window, the Taubin distance, the Dynadraw mass and drag).
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup
import Tamborelle as Pages

Pane {
    id: root
    required property Pages.SmoothingSettingsPopup page
    objectName: "SmoothingSettingsPopup"
    padding: 0
    TContainer {
        el: root.page.PopupBorder
        padding: 12
        spacing: 6
        TText {
            el: root.page.TitleText
            font.bold: true
        }
        TToggleSwitch {
            el: root.page.ApplySmoothingToggle
        }
        TContainer {
            el: root.page.SmoothingOptionsPanel
            spacing: 6
            TText {
                el: root.page.KindText
            }
            TComboBox {
                el: root.page.SmoothingKindComboBox
                width: 276
            }
            TContainer {
                el: root.page.StrengthPanel
                spacing: 4
                TText {
                    el: root.page.DampeningText
                }
                Row {
                    spacing: 6
                    TSlider {
                        el: root.page.DampeningSlider
                        width: 180
                    }
                    TNumberBox {
                        el: root.page.DampeningNumberBox
                        width: 90
                    }
                }
            }
            TContainer {
                el: root.page.SpeedPanel
                spacing: 4
                TText {
                    el: root.page.SpeedFactorText
                }
                Row {
                    spacing: 6
                    TSlider {
                        el: root.page.SpeedFactorSlider
                        width: 180
                    }
                    TNumberBox {
                        el: root.page.SpeedFactorNumberBox
                        width: 90
                    }
                }
                Row {
                    spacing: 6
                    TImage {
                        el: root.page.SlowImage
                        width: 24
                        height: 24
                    }
                    TButton {
                        el: root.page.SlowButton
                    }
                    TImage {
                        el: root.page.FastImage
                        width: 24
                        height: 24
                    }
                    TButton {
                        el: root.page.FastButton
                    }
                }
            }
            TContainer {
                el: root.page.PressurePanel
                spacing: 4
                TToggleSwitch {
                    el: root.page.PressureToggle
                }
            }
            TContainer {
                el: root.page.AveragingPanel
                spacing: 4
                TComboBox {
                    el: root.page.AveragingWindowComboBox
                    width: 276
                }
                TContainer {
                    el: root.page.CountRow
                    spacing: 4
                    TText {
                        el: root.page.CountText
                    }
                    Row {
                        spacing: 6
                        TSlider {
                            el: root.page.CountSlider
                            width: 180
                        }
                        TNumberBox {
                            el: root.page.CountNumberBox
                            width: 90
                        }
                    }
                }
                TContainer {
                    el: root.page.DurationRow
                    spacing: 4
                    TText {
                        el: root.page.DurationText
                    }
                    Row {
                        spacing: 6
                        TSlider {
                            el: root.page.DurationSlider
                            width: 180
                        }
                        TNumberBox {
                            el: root.page.DurationNumberBox
                            width: 90
                        }
                    }
                }
                TContainer {
                    el: root.page.DistanceRow
                    spacing: 4
                    TText {
                        el: root.page.DistanceText
                    }
                    Row {
                        spacing: 6
                        TSlider {
                            el: root.page.DistanceSlider
                            width: 180
                        }
                        TNumberBox {
                            el: root.page.DistanceNumberBox
                            width: 90
                        }
                    }
                }
            }
            TContainer {
                el: root.page.TaubinPanel
                spacing: 4
                TText {
                    el: root.page.TaubinText
                }
                Row {
                    spacing: 6
                    TSlider {
                        el: root.page.TaubinSlider
                        width: 180
                    }
                    TNumberBox {
                        el: root.page.TaubinNumberBox
                        width: 90
                    }
                }
            }
            TContainer {
                el: root.page.MassPanel
                spacing: 4
                TText {
                    el: root.page.MassText
                }
                Row {
                    spacing: 6
                    TSlider {
                        el: root.page.MassSlider
                        width: 180
                    }
                    TNumberBox {
                        el: root.page.MassNumberBox
                        width: 90
                    }
                }
            }
            TContainer {
                el: root.page.DragPanel
                spacing: 4
                TText {
                    el: root.page.DragText
                }
                Row {
                    spacing: 6
                    TSlider {
                        el: root.page.DragSlider
                        width: 180
                    }
                    TNumberBox {
                        el: root.page.DragNumberBox
                        width: 90
                    }
                }
            }
        }
    }
}
