"""Words on the stand-in's pictures (ranking tiles, the hall banner): the few Chinese characters
they use, kept as 40 by 40 coverage maps (zlib, base64), since the standard library cannot read a
font. draw_text() puts a line of them on an api_hall.Canvas, scaled to any height.
"""

import base64
import zlib

SIZE = 40

_DATA = {
    "礼": "eNpjYBgqILKJGFXmO//+ToFxVn79+vUKVmXCz//////GDMpbD+TcwW5eLVDq/yHC6hj2AeX+pRJWZ/4VKHmAsDqGuf9/LhRTkcej7tF/BHgaS5y6/7+TiVP3XganusvvIOA9SN0cQv5gYJgJlP6kRlBd8E+g9DyC4SJ2Fyh7X5igukNAyb+xBMN5A8gTawnGx2JwoBwXw69OeBc09E7idZ/eRXgwHxfGra7xPVJ8HOHHpe4oXM1fEHGAC4e6/SDZX1eBxLUrIOYEHOrSgaIf0xYAySvW7/7/f6yIy31v/t/xYgCrYyj49yME1X0NCHVblwA9CVHHsLkXzb+/rhXzQ5lgGqoOPfzEgMyXyJZD1aHHhyUoX+NTdxfCjEX3ErK61UD2IwizA8g8jEsdiP3DHMSSuQFkLsClrhkc8m/fvHnzHcRKxqXO/C9yDnzCgEsdwxokZX8LcKtjqLz1FWzm36dHsxjwqMMNjPz9/Z1xSwMAAbTNgQ==",
    "物": "eNrVlO9LU1EYx5/X940vAmEgjEHEGEN6EYoIg70xISxM0A1c0Q96ERZEQYJGRCNfRGGuFoZgRYiF/SAStRWMhjmK1SiiMPuhYqHUzDXKbW1P33PPvd7bvPsDOnCf5znP+XDPOc/5nkP0n7Q9wWCwUYZ7j9aW5yLMfFaGz5lTXRZI80G7mVMyCJstuEHOv/cZ3G5ES1ZTjmKgzeCuIZqw4p5hwGlwc4hOWHEfmH8a6/Mh4IK5vdG4ZeZ5Twyj/R7PRrrLpS0pscqCKdfnWFnHxSXnN+f6BtZhHJXceXOuH4vgS5RgXqZzCKfxjUtuzMx9xffDvjnP/IieMBcfon9PcgsY0c/Dl4O7Sr2w3ZRinhM/GVaxJkSTGmebhc246TVz1tEipozCDKpcO1bUq3FNSyw621CBBF1GfCYOc1HO63qcrdbndccZVZ1AfFI9Ju8rmB79QNoNXSkjO6gei0xtqMwIOcwg3VWqv1DnGFZKtxEO0SnYiNgkHyrl0FaIGn4z//FQEr0OsWfetQY5u8f143LRC9gYbS0yf1NoFR3tOhy59S5vFDrQA5NrpJtwI1QlUm7JfTeg1GhHQxr+DlWIbCt5hca0SWNr2HWF6sTC027qgvtEFGChTdlCiIvT82pdqj+rolG1ywNEx+G+aFxLPhnyaPXbJ6ZLEJ2GW62VWnqr79Zlur/uKV6soSohm/vIDsNPWd5zZWg7qdrPedATMnhQ7j2g/QVddeLYrpTj6oRqUk5EtqwqRGvOLrTOQRGK7erHUcpteikGJ21+7xa/KGbG+r2q/yiwBaeyqBX/qTVXE4UAMq1ENzTuWLn3r/NXOgB3QGKR8u9km1+tPv6bnbmglHCHw+Hwzn8yFQ670fkLWaaxrg==",
    "之": "eNpjYBhqQGN1IRGquHrf/39rQFjdvv9AcJiwuti/IIVNhBWuB6n7aERQneIbkMLdhA1sBam7I4ZNKiIHCeS+BHokH8KuKkFRd/4/TnDIhDh1/z9mEqfugzlx6ioJ+bv9H0jZNkLKcn+DlN2SJKAs5AvYE44ElDm8Bin7kUJAmdsLkLI/ZQSU+YJN+9dJyG3vwCEyh4CypI9gZesJKOv4BVa2Fb8q/vWQaFiGX5keJAr/TSMQCa/Ayn6341Ulvwkcpf9/lOP351OI017G4lGUd+YjxLD/p/Rwq7I8C0tuf+biMSz9HUzZuyw8ykp/wVPvdTzqcsHKXhR2gOPrxb5pdSnhgb5BEYl5NZ2zVu8+++g6RJ0zKEl+9AYmuuvYs8hSqIHNQHYdiCG88i82dXEwmw/AS7LE25jKvnLB1Gk9sIG7NnDJ8Uefvv/5//fPz68fXj+9d+3MKqQYI1g6AQCbV6WZ",
    "星": "eNpjYBiRYNJ/HKCG9uo+VKCCyTjUvURzcwid3EesutcGqCCVQn+8L0EFEwaRfxl0Pv+9Mc8LyJBvAAI3nAlrFUjzZCDDDsToxqXM/wdQ9o0kIXVid3G57/8pZHU7/hOlbsV/YtQJbwbx/x3ZBwZHQZzr++BgGlxd7z+Qsn4oD48/sp7//7elHwrmgNTthfH6xVAC+eSMmTicp4FmJrXVwQH+eKOqunf/8YJftFJ35BJecI6UghQAbnSTxg==",
    "综": "eNpjYBgiIJoLhcsVM6cFmzKxT0/akFSu/Pz//1sxLOoq/v///1QDzp0M5P7vwKLuIFD8EoKr8xPIv4ipzOgHULwISeAQkP/XEkPdfKDwPRDj3X9MUANXxv8ayG0hrK4DyHvBT1Ad/1Mgr5ZBpQWi7sopBPiHrK4D4rn5/4+bgdRFIjn8L5I6RaDrfgczqH38///jDzzqtgHZGxkYFgCpOy9//PiLou7Hjx+VEOYMoBv+zl28CRhVf6KB/OPIfvgL1+HwFyG6jgG3OoZzcMFXivjUtYL5QPyvBMxfcgkJXECoUzswMcvhAFDdBsKpdAJQ2W0xgsrSfv3//8UdyLC8ggXUwpT5AkP4X1Nk24p9Llii9/80qDI3UGr5B/LJK3zqej/ARR7hU3cUIfIA7uIdQN5BVE+Ug5X8e7x/WpIkKJEVCyOp8w5CZMkvf2+uKtVBBNGnHdlQdbmn/t5B5NYGayTT1d4DVdyCqIsHWdSLJbOnqTGsBrkhCWreWSD5QQdFjVrRyqs//yemg4JnH8x9EX9RotOhafOdP2Df9L0CEt+s4f4ARfsvB4iqdW8QAfMVRMxC+NcdpH0rRN0BuKrvv0DkVZAPd0PDBVSefNcDq5sLCb8H6/IlIx8A04Nb+L3bt0H5aRdQMgKUT/3A6oqBfjrUCSlLxDb+LWdgeAkxfgFI5NKBaKgvzBbEIPkbpHc9xK3O4AITT3Ks/vvz66113uQUywA4KXdk",
    "合": "eNpjYBh6oE6MKGXT/r9oJUJZ5K/////fkSekzPENUNn/NYSUGTwCKfuXS0CZ+5P/YPCrEa+y+Pf/oeDfHDzKKn+AlTwGq9ylgkMV/4K/YGVT5M+AFT5PxR4edyEWTmZgED4MZv5dJYOhSmblb7Dcn34Qj2sLxJWvOrnQXPYUIvGlACrQ8wsi8LASoYir+QHUl8/8EV5/DROboQUR6X72Hz94qwNWNxungudg8nc+1IrVIN6Ptb8x1Jm0g1ROg7vvyv8/O+wYfmGoM2AQnvDmHj/czW77fXHGkaQzTfNEOw4vC9ND3YM7yOATTnXmKEIHh726gYoPYtUR4Y+QBUCAWqKktAABLJ8DAHC1BWU=",
    "实": "eNpjYBhqwKDjeAVhVWZX/vz//4iLsMJr/4Ggi7C6PJC6V5LYpHL+4wXdg0KdnYaGuY4GGkjFVKfBwH/+ViSIm97e3t4CkYnEpm7b//9/1gMD5DiQ9xG3uh6wY+44MpwBUi+xqTOqAAJhtT1gha90LgHJBxAZLZCMI3p4134CqtjOcAtIXscZ/53AuPd+9v+KMMNjoLpzOJQJX/1/N52BwfKsCQPDW6C6ozjUAf36/98uRTD7B5C9Dbsy549gPzxyBrLNQaxpOMwzPwpWCAreZBCjAGe6a/gG8isQdIHU2eBOoMGv74JT526gsi/4UrKHO5h6ClR3C6uCrfjT1XVaqWvfBwfH/oFkLu5DBgswXaoGzr0PhB3WR+PzscsNkLI/sQzHgHGzwAWHKq4p38HuWcVQDKb/XZ2ggalKZdJjiLMPcDEcgnnh61o7FEWK5du/QKU28gP5EVs+Qbm/dljDVeld+AUz4GMzVEyy5eI/iND3iXCF62CatxshWeK24zfYW2mI1PwIJPBpkwOam912//3/fy6SQPX/L0cbsJVl8XdRc0oKP47A4leD0AAPSioE",
    "力": "eNpjYBhSwKQCCBwIqyv4DwTto+rAwHcmHGwDqTswEwXA1TX8xwd+E6nuC5HqXhOp7hE2L60HyQTCueeBvJvY1J0DqVOBc28AeRewqXuD4nCGR0DucSzKtP4BJW4j+K+A3N1Y1KWDrN2F4H8FctdjUbcYpG4qnMsPMn4hFnX3QOrC4FwzEHcylogGib9C8INB/CZMdeBUsAPBzwPxczAz2w+QeCZCoA3ED8JQtwUk/ABJYC5IwAhdWdJfkPAEJJGtQP4PdGWKoMD//1IGLRafoynjOg5OHdXIYqDouIKmbi1Y2XlkIaN/qN4HmbYRrOy9I7JgI0hoOrKI/AlIVkhH0XwBJJaKJJAI9sL/f1C/Cs+a0FpT2XgAJPZDDOHR9eAA+f+3HyZyApHqDyNMc34KFvlVCxdJgSv7G41krRkombxIY0BNd2BlPSgOtn7zb6sKssBVsK8ebY1HC7zoXLRAl9Ew0EARAQAu0bVj",
    "榜": "eNpjYBgSwLehocEIiS8f0bgwBYu6mf///09G4m8D8rcToW4CkP+YCHXxQP4/S9zqXP5jgut0UKcxc+asLde+vJ8JAkv//3x0YuHMRqiaIwitu0FB9+v//782IIkGoMhPPbhZaOoYLgMZE0GMnUDGfgac6hYCGUdAjBdARhqmusvHj086g8Uf/+cg1D4HcrOANAF1jiDuecLqusD8Loi6Fd1I4CaKukNgdR9NwOpA4Zi7bNeZuSCZg8jqZL7CvAtTNwdIv+NCV1cDdci/5ObFixc7AEVSQNxoICN/0qRJkTB1h8Gqnvz/f0ttDQRsBAmcgbAnwpRZ/gKrm/f//wVLfOlgKYSf8uqjjTkedTLvwHb+T95QzoBPHTA+/64CqVOBCrQCOTcwkrz1t///L6HkjxVAzlEMdaAgmICi7hiQc3sZDFTBhK/8/66HrI7rNYrzNsHUlQBzNLK6UlRvLICp43rmhqLuJKq6fkThgpLP8/8C2TMhbGCI/a/CXh6EfQAyP6tBSiOQlhis6uo/geyaDhHNA6UNFSzq0s6BnXQcKDJ/yYzZj4HsF9jKl61gZRc0oIH9H6N0g6rjApr3bz0/SCQCouybB9byyu3HuTiIiDCoWHh33Bs18gz8/f3lQQwbuBC/PLIPAA6dn9w=",
    "敬": "eNrVk09IFHEUx995Lh2CQFjwErGHpUOXDkkQBYrgaQWJUCgICdQuyi54WWHDag4RRGQEXSI6rKWSUkmwZaCOsIgu/gHDWCMdKm133TLW3V/f95vZmZ1xhjn3g33v977vM/t+7/1miP6L1aKqapSoF+60FFqPeXJJIcQI0SxcO8eRanlr/mYw14eNGAzmnjB30cm8Eu61STOwRQrmvsJmg7mTFdgJF6dqmrYBPadpu3DLmjYu21CD5zLp+Hv7AKlt8Ts7aHHKT29O2UP0BpvuZDIZMafnwUk9k6qtRMaHe+fUV6oweU7ksPlkne5EQXisJqKGMvxji3vohYlbRF3sr9ew8C9ES2YwanHo6x5cOVTj0qz2mcFri/tG9BZuo4Z1VOxaz2kaVhf7rF0hHuOUdbzefB33Afb+RGwF7uVVlm7bl9a8bXPzsHeInsJ9T8FUL9TdLoqtxeM6c4vIJYii/FQJvzVycrNEm8ytIjcAaces8MiH+4LcDUjPDKzc5MOhuOiAdP5Qch/Jxa329+8wV0TyEmsLkutyc2a/Cg8uwtoYx3sNPtxZPhNLd6tSmPHhOmF2ocQOTSV1tA9eQ/KrpMSBdUUP6rjJUilt7F4gMxd+L4l9XbrpU0c/u8YtfsWMfKGzzbh4vdvBnPucXdTtV6dwmeiaUf6g2QEuG8CfopwID5tif/lVGHIWHZFYRR2GTZ8xtHbc46jrcD2A8pk40fqPAUsMjedC7i6U44r00bCjN2n/AWQEyI0=",
    "请": "eNpjYBiSoHjOnDm1mMJqR9NRBXb/////DIYyg1v/fzURVsd/Fyj6bw6Iufg/JrgEV1j3G8RfTlAdQ/1fkMASguoY+v+BrM5lkDeAgANA7gUoWwPZjcuBEueECfgXBI7+v6eG1YFHUNWpnLFmIEYdFMx4BwY/gAp+QZg78MUbNvfdgVpwnYFh039s4AnN1Rm4YAN2EHVu/v7+SyDqCIJJMHUuGLZ2003dx0gYuIVX3Tu48CUK7eUiTp3NNSOQut93YOAbVnWp7/53EuG+z8Bcd46AuilQx/xNxu++NRCxX/34/cH1FCz0PhXs37/PYeAHmrqtYGV3HAiEs8YHkLJDMijxYSTJIPkAyOtAMq8FWBgsYkCNt0f//4FtqUD2x4M/7Qxo6uZBvPHbHFldG6z4Q6gLhyibgj1hmxw5cgSas3fv37260gAqDgDyNoWJ",
    "期": "eNpjYBhKQFgSv/zRr1+/xgPpmv//fh3Ao+7M////k8Hq/v8/DqQPfEYCJ3CrO/UfCVwiUd3K/+jAnxR1k0ByM8lQN+nOna9A7pM7d+48B9Jf7txxw6oOhz8oVQcDhMKP2upmV1RUrEBS9/4JEHwg3x9za2pqVkPVnQbSE4jw7zkg3UOEuotAup0IdVdA/ngOBB/x++Muken0JZHqvmBT9xk9+b3j//f//z8VdH9gqvMHEi8ZCKtrABLnMNRduoMAn34AiXPLgLLrGbCEH8PFS/MiGBiMNv1+7wzkHQfK9mJT1w2yrpf/EZC8r8Ig9gXqfXR1Qd+B3BtcDNl/gfQBhgog+UcDU53XKyDvVxCQNQ9kbtcBIHGFgUFDmIFhI5B5Aaos+B1IdiGYfR7I+g7KpbMYGK7///cPJHMUokzlNYhzgR/Mcfj6//kxIPevGwPDBGgwzYOZdweYyXWgnAlzxBi6voDNsIYoe6UHc5/kvud2KMWh1+NoBkhq+HZxrgmShA5auQmOWwZFDTG4CABGfOJB",
    "待": "eNpjYBgqwAWZ4x0SEmKOVVnQj0f98nDeo////y/DpkzxAVDmUxIhdWLngBL/z3MRUCd8GKTsjQkBe1XOgpR9jWFgiPuPCSrgPr0D4v7MZsCvruELiPernIGAulMgzpdsBlCoRH+FgL8gnVB2CVSd8/f//99GMPh9PZqJ3x8r/p83Z+C6AZS6wY9Pnd5MILEAZPt8gvFRDXLR56+foQDE+wnjfEQoiwW68f+Pvv9YwV+4spD3IP7UHALqwj+C+S4E1KV8gvBd0Nz8Big2B8Ft/fWfGHXB//4TpY7hFpD7D6Lu1htkAAqcL0B6B0RdDTAqOyDq3mD1x3GIOq7n3/LliVDH0BvLQJQ6IJBH+CNstx52f6Coc9v39/9pItRtBzHmElan8hzI+JNMUB1D0h8g65EkQXUMy0HMmYTVyb8CRs82wuoYOv/fTBUDORWUX2fjVidczcBw6d8vSCrqx60OBFpgcRGLX53Kb4wow6qO4SYwvz3a085FqBSWVxFG4QMAxWhesw==",
    "新": "eNrVk08og2EYwJ/zLg47OWml5bQclKSWg4OUxIlWW1kOlJKkhRNGRJJJw2EkSZ/8SZkQ+ZNCWUuRiz8zmoOx7eDPtsfzfu8+2fdHuzh4au/7e57v9317n/d7P4D/EjrruC4DbTeG2CwvmueDdbLSDiLup1WKRvwJxJg13Wsl790kZcU93kASxYhaUrW8ORbzdC8eilhgC6YcFq+L0iJQFpWOb3xaa8qC3734tbe/Iq0pVe8qV7knRvdx1MNg+fNmtwGAeX6VvdO/IgYZPJJQq+3BBr9uoekSfvGcdGESYI2mPk3PKQhbiIF1QYgiJlcEYVDdO5D3e+ZIz+//xkvFFVXKOWbqdRD6aPbT7JG388PrITxVeG75+sxDNBxl4I3RsJeBN0XDlsJrOxAjwhYlUv4s4YJKH/pWg9RH1QzlXkKXiufEj/Ma5tWufqID4IywU8UjJWZkXk0YMZQDD4Q2pddI6RL/31F2wEz0tSXzFZ6RTnG8lHv6IGK4iygACm+T7wLvg23xHf02FZ5um1ZXKHnZz6H2F6IB5fOg982Zrcu6pWIZQL1hGKU3Le+3BE74myhgWYDgAkD1vLSLWoihwUfk0PByPqgUaeHJROIONDxwTbsb9d9P79b0VKPabrebOX4BJgSJew==",
    "人": "eNpjYBim4PV/ILAhrO4dSJ0eYXUfQepkCKv7DlT2mwj3/QWq+0xYmSLI2jeE1TmD1P0grC4dpO6/NUF1bWB1hQTVLQCrm09Q3T6wumME1T0Bq/vIRUCZzj+wuv/xBNSVQpT9X0JA3Rqoukf4lXG9hqr7n45XXSE41n4AiQN41R0CqVsMCpuf+KJEB2TSX4dkkOqdeNStByk4y8DwAKQ8DKey4N8gdbUMDJNB9Dmc6i6BpB8LMzCovAex+nAoa0QklYkg1i/skeIGzkHHwWzhRyD2axMsytRAjv//0x3Ci/sD4t3AzJ8qV1DjdTkk+pzRlGldB4tfEYYJ8J8DC7yNQFEW8hQs+sYcSedjsNDXSfwIsZ7vkNQZjJLznkFSxMN8mGFXIQKfwlHdYvkQmnZOKIL5WyG850EY0X0cLPFvJpQ/HVRWXDbCEliTfwJlZsG5M/7/msePNfDdD/9Djue5gTgjPcmOpGIWAHaKNjY=",
    "主": "eNpjYBhiwMuRKGWtXz9VElalsuf/////NkkSUpfz9T8I3CVot99jsMJ3MYQUqp0GK/ySSEgh/x6wwr3Y5PxzkEDuJaCy47lwvgtC3e7/eMCCgVeHDCaB5LoJR93QVucRCQMrQOqWwLm+qOrO4Aq9W4ND3UiLN2LU+f8nAEoGVp1iAQFgREJxDAA8cO8w",
    "播": "eNpjYBgSoKqxvlYMm4QwKvfd////DVCF1MKrFxx+/DMemzous+Ds+omLNh04d+/jfwh4LIlFnfu//xhgNTZ7b6Kq+fv8zPpObOrW////+9/j47s/AfmTczyOX1ueJYxNnbzNukf/jzMwPALyzRksf////0kHu39fAm1zh6pbCCTnwtWcQrinnYFhEZBaBVEn/+H//3fyONTZ/fl/vx+ibgaQmMiATd39/9hACUTdsV+/foFD9NGjK/jUIfljAZHqslYCwfa/cBVPQfyVvljTgfdzqCJQHC5hwJVeUkAJ4MN7IDEHpPCkAYa6tMX7GUy2/gGyPkeAw2UySOG7NnR1////mvMFRH1NgsbHDHDyud3AD1EkWbzlN5L3HgTC4pehCJwKn5iD3X3uB1wJyNJtMkDBycuWLVMB0nbAEH1pDTbNBabo3YboUizp9Fcc1G1foQJGQHb8Kwx1a2F+uPH/96nvsHB5iaFuJUzdtMlGiPADqvvq7+9/G+gsILUdWR1KOAPVfQZSQOc/AVIrqaEOl/torQ6P+4RBYa0DVfdFWFj4GjCNAqnVyOqafnwF5Y9//ATsVfwGKZgYCLnvDDiVtxFUt/Tv92dbkxkYkPwBBRjhDAeVLS11CJ5dXFycHZgFAFcJ688=",
    "招": "eNpjYBgSYMbixYt9iVD37v///xWkqHv8GQPcxKYOxEADD4hUd4tIdZdw+uMzkDcNzNoKZJ3Gpc4ZZEoOmLkXyDoIFT6FZAdYtgrEMgDLHQeyduBStxnIeAORuwhkrsGhTu0rkHEYIncPyJwLVXfs169fIDV/gHQ2kD8d4Tywu3uw+yP9B5D9BMLW+wdkF2NVF/kFZNwMBgZJBgaZRSC2NxZ1MvN+gqTuiTEwnP39Deyc7/yY6kzegH3z0R8oVAL12mH09NLZsnt3N8hBn2JAQsJg0/5/CERXBwTPGA78/3/HBSJ2H2jn813uCEXydUf+QtT94vL4OFsYJs7FhWyU3ZHviHB2ZJDBlZQN/sFV/bnqxvALI10VQBU+hfIvtOsBebjVAZ3+7x88nHGraz/cYf4ORd27l1DwBlkdaryB1KXDhF2Gozpg+lIBZYkyAuHX+O83OOrSCaiT/wbm/tUhoA6aMaHZGaTu0zso+Iiibhkwgm9M5mcg5F/L5DA9uM8nTJo0yRrGkckBArAcAKjMjUs=",
    "募": "eNpjYBgyQG0SEMhA2GYgthh2dS7/gcAAwo4DsTXQFFRNA4MlILl5EPZaEHsOhF0BU3f+P15whlbqiPUHFGjNAQJouFiC2JKYaipwWTqHfHVf16OBb9jVvUR3zBvK7CVW3adJaODL4HGf3zIQOAySObAMGaQh1Bi0w8AjUGh3taMDI4i6yP8EQBxt1IFB/1eQyClhhrKamhoTBgbJqyD+BV+0pHwRrPGCJIP8PyANkjV4AhL5tQQpsaYc+AVWdstcQyMNSP8x0ACCiM9gwVfLoWbq3SHgvH+3PMAKe0FW/fuBW+EWqL3b/n/f7o81c7ZvBWq/wAUrgGbqQVmLQUYfADP5QW52ZjBa/NgBPR3lXAOZ8Q6ShWNBvuXHyJg6eeuegq16n8yg5q4l7HACyL6HkcXv/4O66J4zMOhgftqIYVwnROL9DHCwHoDwfgdjFgg3gCnqaL0whDMZrOxxMZbCJWlWsjAiRWbnZUcbocgDAJ6e1NE=",
    "元": "eNpjYBgFeMCT/zjAm8Ghzt0fB/AafnFh958AiBtYdWJxEBD/Gyh2Bcx8DmRdioMBRVT/mIH0bgYzHwFZx3H5Ow6kbiZhdXUgddWE1c0AqQsnrO4ASJ0KYXUvgZLPGQiqiwUZtwNdnV0jurodIHX16Ooi/58v4EJW5v0TKPdREl1dGpB1E1ndBZBxaxjQ1ZUAWbeQlG0CKftqg6GuA8g6A1clthEc4VNg/AdAzikwazmQtQkm7HcHrOw83MG3QEHkIC8v7wYKrIkQQf99f8DKbqrAzT+Bkq6CIIJLIbwLBgjX9iIre4gccr/nIHte8iVC2b9SmKj8iz/7/VEDXWfTq19gRa/OliJEYzwIZkoAQMXpGA==",
    "宵": "eNpjYBhyQLgolwhVObs//X9AhLot/4Egh7C6MJC641il+v/jBZNoqe7fV2zgG4a6N0BaTAxIuCxYsGAuTEYei7qg9R9Wg8IPyPkFEj1zul0DizqHX////01CqMsF0XlYzFsBJO8g1N0C0hcVUdRBgMx7oFgRTN0UIPXdC2twL/3//2k9VJ3HdyA1AYuiScePX/r/5vjx41dBgXT8KZD8DeStQ1e3G3sY36eHuuuoQgcpVTdQ/ng+CQXcptQfL6ahgDuDzb9kxtsRwuqmnD91/PQPoNA1/OriYO7bRsDexxBln30JqNv07+/3VycX22DkIz07OzsTPMUiAPYwXZ8=",
    "灯": "eNpjYBgiwBwIhIlQ9/f///8htFD36D86+Dho1PGfbpFJLoCAZSAlK0CsLKiSCe9ubICoi/////NUqGgDSF0LslFL/v+/A1E3E0i04VS39f//ixB1x4COkcSp7uj//0fB6iI+/f+/lgGnuiv//+8Aq5v0//9fD9zqXv7/v4rrH1D03P//ZxlwqlMDKulTAYn++v+/FLe6TCA/xQwkOunWIwbc6oAB+lfLBSQqw6CHR92Gv//vMfgDBX+gJCBMfzgunsWQAxR8T0AdCACD5P9TItRtAgreI0LdOZDoIsLqXoJT2jJC6hz+QZLkAgLqJsPS7kz86i4DxV69BRL/evCpCwdZuybuB5D8W4dH3QGQWDxDI0j5Ptzq0kDyD4CM1f//35LHqU7yEUyI/9obG5hoB0iwGcPWp/wgpl00KGHs275h/abnINESJGULQAL/stAEIMAfSZ0/KDy2IAkY/IQpe4jiDa+P/6/IYEQ2ELyLRg2WvDtaKPwp//7+/PjoxGQd9FRAuMAFAOF77s8=",
    "会": "eNpjYBhyICmbKGV27/9fKyGsTOvOfyBYRkiZynWQspc6hCy9DVL2/0c3fmWJ7/5DwR55PMraf4LV/AURj1JxqdLYClb1b2bVDzC9Qw+rsrq3EMN6GBji34OZ73uFMVS5nIa460cdiOd2D8J73sGPospmzXeIxNMwiIDMVqh/nk7QgKvy3/0LKnoMIVj/BSr2fV8mRGT3v//4wRkxSKD9gHjgKbr81l3gELqnCLWiARQKx4MnoatbxhB9AegzP7hb9vw/F8vAMOEXGlgCsuzUFKQQTh2YlP4cb7CYD7i6uHQI2A4WPwrhTD+VCWGIoXsnHZwcbsqA2H5H//3fxYXV14GfwFkNbI0ZmL0bmzKX1yCpj8EQXg44q6zBVObxEiTxKQLGr/gN4s9AV5byAawsEsTmN/KKzas9Cc5MVSiqZKZBUvTDi7efvvuOnG6/+iGr24879B4pIudJPMG8EUmd5Fd02e+v7l08DM45f9OQFB4GufnjoytHty2f1lIY7SAJEd4FVLZVC0ldybJyX0nMwDL4cDeeqJTpDysPACYfPyQ=",
    "包": "eNpjYBg6oMGDKGUef//fmedOWN22/0CwiaAysx9AZX/cCKpbDzLuMEFliX9B6goMMACqMrFH/3EAPRR1K3Ap+6+CrKz5H051XEjKcn/hVPYbSVnsV5DIYxN0v80Gin5Fiq/vIGUvHTDCYBFQ+COMw7UC4rZ3j5CBOUhqJVD4Fbo6VGAHktoEcg3C+L6//3+twqZuF5BxB8kdbV+Lk7GpOwxkXEF2sBEDWJ0GmOMFV3cOyDiF6jWs6m4CGfuJUPccyNhAhDpQilyARd1jcNA9halzBjE6sKhD8+9UECMLv7p5p46eAiWOf3r41eVD6QcMOP0BAdD03UdI3VGwsn0MhNS1nzpzaE0cQ0gNAXVQ0Pn/9gRzJH48SJ059lz9EokfCFKXhqFM7B1Q+BySgAYosT6qc1BTlIcDRevkMyDtSxgwwwEbiERWNwmnsvOoTtmMI6s/tkZzc+y6669//EFW8u/H6/NTZEgqkwHMXTVG",
}

_cache = {}


def coverage(ch):
    """The character's 40 by 40 coverage (0..255), row by row; a KeyError when it has none."""
    if ch not in _cache:
        _cache[ch] = zlib.decompress(base64.b64decode(_DATA[ch]))
    return _cache[ch]


def has_all(text):
    return all(ch == " " or ch in _DATA for ch in text)


def draw_text(canvas, text, cx, top, height, colour, shadow=None):
    """Draws text centred on cx, each character height pixels square, from top down; a shadow
    colour adds a soft copy one pixel below and right."""
    if shadow is not None:
        draw_text(canvas, text, cx + max(1, height // 20), top + max(1, height // 20), height, shadow)
    x0 = int(cx - len(text) * height / 2)
    scale = SIZE / height
    for n, ch in enumerate(text):
        if ch == " ":
            continue
        cov = coverage(ch)
        left = x0 + n * height
        for j in range(height):
            y = top + j
            if not 0 <= y < canvas.h:
                continue
            sy = min(SIZE - 1, (j + 0.5) * scale - 0.5)
            y0 = max(0, int(sy))
            y1 = min(SIZE - 1, y0 + 1)
            fy = max(0.0, sy - y0)
            for i in range(height):
                x = left + i
                if not 0 <= x < canvas.w:
                    continue
                sx = min(SIZE - 1, (i + 0.5) * scale - 0.5)
                xa = max(0, int(sx))
                xb = min(SIZE - 1, xa + 1)
                fx = max(0.0, sx - xa)
                top_row = cov[y0 * SIZE + xa] * (1 - fx) + cov[y0 * SIZE + xb] * fx
                bottom_row = cov[y1 * SIZE + xa] * (1 - fx) + cov[y1 * SIZE + xb] * fx
                alpha = (top_row * (1 - fy) + bottom_row * fy) / 255.0
                if alpha > 0.02:
                    canvas.blend(x, y, colour, alpha)
