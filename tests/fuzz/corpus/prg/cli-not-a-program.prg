tiny {
  var x;
  initial l0;
  final l1;
  from l0
    | x := 1 --> l1;
}
